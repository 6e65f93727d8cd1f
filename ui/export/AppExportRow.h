#pragma once

#include "ui/export/store/ExportApp.h"

#include <QWidget>

#include <functional>

class SystemStyleButton;

/// One app of the export list: its checkbox, icon, name and address. A click anywhere on the
/// row, a click on the checkbox, or Space while the row has the keyboard toggles the app's
/// selection once. The icon is decoded in the background the first time the row is drawn.
class AppExportRow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int HorizontalPadding = 20;
    static constexpr int VerticalPadding = 8;
    static constexpr int Spacing = 12;
    static constexpr int CheckboxWidth = 20;
    static constexpr int IconSide = 28;
    static constexpr qreal IconCornerRadius = 5;
    static constexpr int PlaceholderSymbolSize = 18;
    static constexpr int NameFontSize = 13;
    static constexpr int AddressFontSize = 11;
    static constexpr int TextSpacing = 1;

    AppExportRow(const ExportApp& app, bool isSelected, bool isEven, std::function<void()> onToggle,
                 QWidget* parent = nullptr);

    /// The height of every row.
    static int rowHeight();
    /// The checkbox's symbol for the state: "checkmark.square.fill" or "square".
    static QString checkboxSymbol(bool isSelected);

    const ExportApp& app() const { return m_app; }
    bool isSelected() const { return m_isSelected; }
    bool isEven() const { return m_isEven; }
    void setSelected(bool selected);
    SystemStyleButton* checkbox() const { return m_checkbox; }
    /// The colour behind the row: clear on even positions, the alternate row colour else.
    QColor backgroundColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void requestIcon();
    void paintIcon(QPainter& painter, const QRectF& frame);
    void updateCheckbox();

    ExportApp m_app;
    bool m_isSelected;
    bool m_isEven;
    std::function<void()> m_onToggle;
    SystemStyleButton* m_checkbox;
    bool m_iconRequested = false;
};
