#pragma once

#include <QWidget>

/// The translucent sidebar material behind the app library: the window's background,
/// slightly lifted, under a tint view that darkens it in the dark appearance and brightens
/// it in the light one. The tint is worked out again whenever the palette changes.
class WelcomeSidebarBackground final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal DarkTintAlpha = 0.15;
    static constexpr qreal LightTintAlpha = 0.55;

    explicit WelcomeSidebarBackground(QWidget* parent = nullptr);

    /// The one subview that carries the tint.
    QWidget* tintView() const { return m_tint; }
    /// Colours the tint view: black at 0.15 when the application's or this widget's
    /// appearance is dark, else white at 0.55.
    static void applySidebarTint(QWidget* tintView, const QWidget* background);
    /// The tint the view carries now.
    static QColor tintOf(const QWidget* tintView);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* m_tint = nullptr;
};
