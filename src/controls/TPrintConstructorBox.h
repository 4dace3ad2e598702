#pragma once
// The designer's control: paints the TPrintConstructor it owns and hands it the mouse; the cursor
// follows what the designer asks. No logic of its own.
#include <memory>

#include <QWidget>

#include "controls/Printconstructor.h"

class TPrintConstructorBox : public QWidget {
public:
    explicit TPrintConstructorBox(QWidget* parent = nullptr);
    ~TPrintConstructorBox() override;

    TPrintConstructor& designer() { return *designer_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void followCursor();

    std::unique_ptr<TPrintConstructor> designer_;
};
