/* The version the shared library was built as, readable with `strings`. */
const char fendroLibraryVersion[] = "fendro library " FENDRO_VERSION;
