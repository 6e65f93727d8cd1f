#pragma once

#include "platform/gui/SystemColors.h"

#include <QFont>
#include <QLabel>
#include <QWidget>

/// Small pieces the export and batch update windows share.
namespace ExportPanels {

/// A panel filled with a colour role of the palette, optionally with rounded corners and an
/// outline of another role, at the given opacity; it follows light and dark.
class Backdrop final : public QWidget
{
public:
    explicit Backdrop(SystemColors::Role fill, QWidget* parent = nullptr);

    void setFillOpacity(qreal opacity);
    void setCornerRadius(qreal radius);
    void setOutline(SystemColors::Role outline, qreal opacity = 1.0);
    /// A fill of the window's translucent material in place of the colour role.
    void setMaterial(bool material);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SystemColors::Role m_fill;
    qreal m_fillOpacity = 1.0;
    qreal m_cornerRadius = 0;
    bool m_hasOutline = false;
    SystemColors::Role m_outline = SystemColors::Role::Separator;
    qreal m_outlineOpacity = 1.0;
    bool m_material = false;
};

/// A one-point line in the separator colour.
QWidget* divider(QWidget* parent = nullptr);

/// A label of plain text in the font and colour role; texts from outside are never rich text.
QLabel* label(const QString& text, const QFont& font, SystemColors::Role color, QWidget* parent = nullptr);

/// A label showing a symbol at the side in the colour.
QLabel* symbol(const QString& name, int side, const QColor& color, QWidget* parent = nullptr);

/// The state shown while a list of apps is read: a spinner over "Loading apps...", centred.
QWidget* loadingPanel(QWidget* parent = nullptr);

} // namespace ExportPanels
