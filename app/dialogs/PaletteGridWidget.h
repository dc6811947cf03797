// PaletteGridWidget: the one widget that paints the palette picker's 16 x 16 swatches and the
// frames round them, and passes the mouse to the picker's model. Its coordinates are those the
// model's grid geometry is given in (the first swatch at (17, 23)).
#pragma once

#include <QWidget>

#include <functional>

class PalettePickerModel;

class PaletteGridWidget : public QWidget
{
    Q_OBJECT

public:
    // The model outlives the widget. changed runs after every mouse event the model took;
    // chosen after a double click that ends the choice.
    PaletteGridWidget(PalettePickerModel& model, QWidget* parent = nullptr);

    std::function<void()> changed;
    std::function<void()> chosen;

    // What the widget shows, as painted now.
    QImage Render() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    PalettePickerModel& m_model;
};
