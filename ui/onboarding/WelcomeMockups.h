#pragma once

#include <QMargins>
#include <QWidget>

/// Both drawings leave the same room around them, for the shadow of the app drawing, so
/// that they and their captions line up.
inline constexpr QMargins MockupMargins{8, 4, 8, 12};

/// The welcome page's drawing of a browser window with tabs: window buttons, three tabs (the
/// middle one selected), an address row and the content, outlined.
class BrowserWithTabsMockup final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize Size{140, 90};

    explicit BrowserWithTabsMockup(QWidget* parent = nullptr);

    QSize sizeHint() const override { return Size.grownBy(MockupMargins); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// The welcome page's drawing of a stand-alone app window: an accent-coloured frame with
/// window buttons around white content, casting a soft shadow.
class IsolatedAppMockup final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize Size{140, 90};

    explicit IsolatedAppMockup(QWidget* parent = nullptr);

    QSize sizeHint() const override { return Size.grownBy(MockupMargins); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
