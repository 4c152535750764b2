// Which form the tools' messages take: their own, or the one line
// "FILE:LINE[:COLUMN]: error|warning|note: TEXT" that compilers print and
// editors and build logs read. FENDRO_DIAGNOSTICS=gnu asks for the second;
// unset, or any other value, keeps the tools' own texts.
#ifndef FENDRO_FILES_DIAGNOSTICSTYLE_H_
#define FENDRO_FILES_DIAGNOSTICSTYLE_H_

/// True when FENDRO_DIAGNOSTICS is "gnu".
bool gnuDiagnostics();

#endif  // FENDRO_FILES_DIAGNOSTICSTYLE_H_
