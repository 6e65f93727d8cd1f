#pragma once

#include "ui/model/BrowserType.h"

#include <QAbstractButton>

/// The one-page form's browser row: the chosen browser's picture and name over a hint, and a
/// chevron; a click opens the browser sheet.
class BrowserEngineButton final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int Padding = 16;
    static constexpr int Spacing = 16;
    static constexpr int PictureSide = 40;
    static constexpr qreal CornerRadius = 8;

    explicit BrowserEngineButton(BrowserType browser, QWidget* parent = nullptr);

    BrowserType browser() const { return m_browser; }
    void setBrowser(BrowserType browser);
    /// The line under the name.
    static QString hint();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BrowserType m_browser;
};
