#include "platform/gui/combobox.h"

#include <QFontMetrics>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "platform/gui/CanvasTextLayout.h"

namespace gui {

void TComboBox::paintEvent(QPaintEvent* e)
{
    if (isEditable()) {
        QComboBox::paintEvent(e);   // the line edit shows the text
        return;
    }
    // As the combo box paints itself, with the field's text measured first.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0 && !placeholderText().isEmpty()) {
        option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
        option.currentText = placeholderText();
    }
    // The style draws the text one pixel inside the field on each side, after the entry's icon.
    int width = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width() - 2;
    if (!option.currentIcon.isNull()) width -= option.iconSize.width() + 4;
    const QFontMetrics metrics(font());
    option.currentText = QString::fromStdU16String(EndEllipsis(option.currentText.toStdU16String(), width, [&metrics](const UnicodeString& text) {
        return metrics.horizontalAdvance(QString::fromStdU16String(text));
    }));
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace gui
