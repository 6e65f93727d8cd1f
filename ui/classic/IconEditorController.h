#pragma once

#include "platform/gui/ColorPanel.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>

class ClassicImageView;

class QAbstractButton;
class QLabel;
class UserDefaults;
class VKCheckBoxButton;
class VKRoundedBox;

/// The icon style popover's content: the icon's shape (the picture as it is, a circle, a
/// rounded rectangle) and the shape's colour, both kept in the user defaults for the icon
/// composition, and four option check boxes whose states the owner reads back. Every change
/// runs the owner's changes handler.
///
/// An owner makes a new one for each opening, shows it in a ClassicPopover, sets the four
/// check boxes from its app, then sets the handlers.
class IconEditorController : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ShapePictureSide = 44;
    static constexpr qreal SwatchCornerRadius = 7;

    explicit IconEditorController(QWidget* parent = nullptr);
    ~IconEditorController() override;

    // Shapes.
    void selectDefault();
    void selectRound();
    void selectRoundedRectangle();
    // The four options: each only tells the owner.
    void selectWhiteListing();
    void selectIncognito();
    void selectRegisterAsBrowser();
    void selectCreateAsTabbed();
    // Colour.
    void showColorPicker();
    /// Makes this popover the colour panel's one target and opens the panel.
    void showColorPanel();
    /// Sends the panel's changes nowhere.
    void hideColorPanel();
    /// Takes the panel's colour; ignored once the popover has closed.
    void selectColor();
    /// Goes back to no colour (white is stored).
    void clearColor();
    void updateSelectionBackground();
    void viewDidDisappear();

    bool colorSelected() const { return m_colorSelected; }
    void setColorSelected(bool selected) { m_colorSelected = selected; }
    QColor selectedColor() const { return m_selectedColor; }
    void setSelectedColor(const QColor& color) { m_selectedColor = color; }
    /// The colour panel once it has been opened from here; null before.
    ColorPanel* colorPanel() const { return m_colorPanel; }
    UserDefaults* defaults() const { return m_defaults; }
    /// The swatch's background: a colour, or transparent for none.
    QColor swatchBackground() const;

    std::function<void()> colorPickerHandler() const { return m_colorPickerHandler; }
    void setColorPickerHandler(std::function<void()> handler) { m_colorPickerHandler = std::move(handler); }
    std::function<void()> editorCloseHandler() const { return m_editorCloseHandler; }
    void setEditorCloseHandler(std::function<void()> handler) { m_editorCloseHandler = std::move(handler); }
    std::function<void()> editorChangesHandler() const { return m_editorChangesHandler; }
    void setEditorChangesHandler(std::function<void()> handler)
    {
        m_editorChangesHandler = std::move(handler);
    }

    VKCheckBoxButton* whiteListing() const { return m_whiteListing; }
    VKCheckBoxButton* registerAsBrowser() const { return m_registerAsBrowser; }
    VKCheckBoxButton* incognito() const { return m_incognito; }
    VKCheckBoxButton* tabbed() const { return m_tabbed; }
    QAbstractButton* defaultButton() const { return m_defaultButton; }
    VKCheckBoxButton* defaultCheckboxButton() const { return m_defaultCheckboxButton; }
    QAbstractButton* roundButton() const { return m_roundButton; }
    VKCheckBoxButton* roundCheckboxButton() const { return m_roundCheckboxButton; }
    QAbstractButton* roundedRectangleButton() const { return m_roundedRectangleButton; }
    VKCheckBoxButton* roundedRectangleCheckboxButton() const { return m_roundedRectangleCheckboxButton; }
    ClassicImageView* colorImageView() const { return m_colorImageView; }
    QAbstractButton* clearButton() const { return m_clearButton; }
    QAbstractButton* selectColorButton() const { return m_selectColorButton; }
    VKRoundedBox* defaultSelectionBackground() const { return m_defaultSelectionBackground; }
    VKRoundedBox* roundSelectionBackground() const { return m_roundSelectionBackground; }
    VKRoundedBox* roundedRectSelectionBackground() const { return m_roundedRectSelectionBackground; }

protected:
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void viewDidLoad();
    void buildView();
    QWidget* shapeColumn(int shape, const QString& title, QAbstractButton*& button, VKCheckBoxButton*& mark,
                         VKRoundedBox*& box);
    VKCheckBoxButton* option(const QString& objectName, const QString& title,
                             void (IconEditorController::*action)());
    void selectShape(int shape);
    void setSwatch(const QColor& background);
    void updateShapePictures();
    void runChangesHandler();

    bool m_colorSelected = false;
    std::function<void()> m_colorPickerHandler;
    std::function<void()> m_editorCloseHandler;
    std::function<void()> m_editorChangesHandler;
    VKCheckBoxButton* m_whiteListing = nullptr;
    VKCheckBoxButton* m_registerAsBrowser = nullptr;
    VKCheckBoxButton* m_incognito = nullptr;
    VKCheckBoxButton* m_tabbed = nullptr;
    QAbstractButton* m_defaultButton = nullptr;
    VKCheckBoxButton* m_defaultCheckboxButton = nullptr;
    QAbstractButton* m_roundButton = nullptr;
    VKCheckBoxButton* m_roundCheckboxButton = nullptr;
    QAbstractButton* m_roundedRectangleButton = nullptr;
    VKCheckBoxButton* m_roundedRectangleCheckboxButton = nullptr;
    ClassicImageView* m_colorImageView = nullptr;
    QAbstractButton* m_clearButton = nullptr;
    QAbstractButton* m_selectColorButton = nullptr;
    VKRoundedBox* m_defaultSelectionBackground = nullptr;
    VKRoundedBox* m_roundSelectionBackground = nullptr;
    VKRoundedBox* m_roundedRectSelectionBackground = nullptr;
    QColor m_selectedColor;
    QPointer<ColorPanel> m_colorPanel;
    UserDefaults* m_defaults = nullptr;
};
