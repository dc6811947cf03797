// ColourSwatch: the picture control of the preference pages that shows one colour. Drawing makes
// a 16-bit RGB 565 picture exactly the size of the control with every pixel set to the word and
// gives it to the control (the previous picture goes); Clear leaves the control empty.
#pragma once

#include <QImage>
#include <QLabel>

#include <cstdint>

class ColourSwatch : public QLabel
{
    Q_OBJECT

public:
    // id: the control's number (its object name).
    explicit ColourSwatch(int id, QWidget* parent = nullptr);

    void Draw(uint32_t word565);
    void Clear();
    // Whether a picture is shown.
    bool IsDrawn() const { return m_drawn; }
    // The 16-bit picture last drawn (null before the first).
    const QImage& GetPicture() const { return m_picture; }

private:
    bool m_drawn = false;
    QImage m_picture;
};
