/* Declares one UIL value, outer_h, as the integer 1. */
value outer_h : 1;
