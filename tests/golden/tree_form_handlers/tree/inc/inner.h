/* Declares one UIL value, inner_h, as the integer 1. */
value inner_h : 1;
