/* Declares one UIL value, extra, as the integer 1. */
value extra : 1;
