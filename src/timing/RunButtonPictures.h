#pragma once
// The 48 x 48 pictures of the run window's buttons, drawn once at start, by their fixed indexes.
// GUI thread only.
#include "platform/gui/imagelist.h"

namespace runwindow {

enum TButtonPicture {
    bpWarmUp = 0,
    bpGreenFlag = 1,
    bpYellowFlag = 2,
    bpRedFlag = 3,
    bpFinishFlag = 4,
    bpGreyedFlag = 5,
    bpCloseRun = 6,
    bpGreyedCloseRun = 7,
    bpShowActive = 8,
    bpGreyedShowActive = 9,
    bpClearRun = 10,
    bpGreyedClearRun = 11,
    bpPrint = 12,
    bpManualPassing = 13,
    bpPoints = 14,
    bpStartingGrid = 15,
    bpCount = 16
};

constexpr int kButtonPictureSize = 48;

// Empties the list, sets its size to 48 x 48 and adds the sixteen pictures in index order.
void FillButtonPictures(gui::TImageList& list);

} // namespace runwindow
