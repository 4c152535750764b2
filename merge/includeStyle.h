// The two include-statement styles the merge understands, by their menu number.
#ifndef FENDRO_MERGE_INCLUDESTYLE_H_
#define FENDRO_MERGE_INCLUDESTYLE_H_

enum class includeStyle {
  notChosen = 0,
  uil = 1,  ///< include file 'name';
  kbv = 2,  ///< INCLUDE name
};

#endif  // FENDRO_MERGE_INCLUDESTYLE_H_
