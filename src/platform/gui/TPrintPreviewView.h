#pragma once
// Shows the current page of a print preview, scaled to fit the widget, with the printable area
// outlined when the preview asks for it.
#include <QWidget>

class TPrintPreview;

class TPrintPreviewView : public QWidget {
public:
    explicit TPrintPreviewView(TPrintPreview& preview, QWidget* parent = nullptr);
    ~TPrintPreviewView() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TPrintPreview& preview_;
};
