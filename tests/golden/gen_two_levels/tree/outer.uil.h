/* Declares one UIL value, outer_h, as the integer 2. */
value outer_h : 2;
