#pragma once
// The printed starting grid of a run: one box per grid place in the order the grid editor left
// them, two per row staggered or rows of three and two, the pole on the left or the right, under
// the header and footer of the run's report template.
class TPrintPreview;
class TRun;

namespace reports {

// Draws the run's grid (its StartingGrid, gridVariant and poleOnLeft) as a new document of the
// preview. A template that cannot be used leaves the preview as it was; a number in the header or
// footer that is not whole raises EConvertError after the document has been ended.
void PrintStartingGrid(const TRun& run, TPrintPreview* preview);

} // namespace reports
