#pragma once

#include <QWidget>

#include <functional>

class QPushButton;

/// The explanation behind the Brave banner: why the yellow message appears, which version
/// fixes it, and a way to Brave's update page. "Close" (the default button) dismisses it.
class BraveNoticeSheet final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Width = 470;
    static constexpr int Padding = 24;
    static constexpr int Spacing = 14;

    explicit BraveNoticeSheet(std::function<void()> dismiss, QWidget* parent = nullptr);

    /// The texts of the sheet, top to bottom, exactly as shown.
    static QString title();
    static QString explanation();
    static QString fixedVersionText();
    static QString afterUpdateText();

    QPushButton* updateButton() const { return m_update; }
    QPushButton* closeButton() const { return m_close; }

private:
    QPushButton* m_update = nullptr;
    QPushButton* m_close = nullptr;
};
