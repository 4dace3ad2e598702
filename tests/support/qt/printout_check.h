#pragma once
// What a reader cannot read whole on the pages of a drawn report, as a printer puts them on paper.
#include <QStringList>

class TPrintPreview;

namespace testsupport {

// The texts on the preview's pages that are cut: the ink of a line of a TextRect reaching out of its
// rectangle (the page clips it there: the left of a right-aligned time, the lower line of a header),
// or a TextOut running past the paper's edge. Texts are laid out and measured with Qt's metrics of
// the fonts they were drawn with; a line that an ellipsis shortened counts as it is drawn. Each entry
// names the page and the text.
QStringList TextsCutShort(const TPrintPreview& preview);

} // namespace testsupport
