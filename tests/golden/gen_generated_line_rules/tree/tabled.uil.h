/* Declares one UIL value, tabled, as the integer 3. */
value tabled : 3;
