// The formula dialogs' 16 x 16 image list (56 images on the mask key 0x808000), drawn by us:
// 3 an extra root (a folder of data), 7 a formula, 27 a kind root, 28 a formula type group.
#pragma once

#include "platform/afxcmn.h"

namespace formula {

inline constexpr int kImageCount = 56;
inline constexpr int kImageExtraRoot = 3;
inline constexpr int kImageFormula = 7;
inline constexpr int kImageKindRoot = 27;
inline constexpr int kImageGroup = 28;

// Fills the list anew; false when it could not be made.
bool MakeFormulaImages(CImageList& list);

} // namespace formula
