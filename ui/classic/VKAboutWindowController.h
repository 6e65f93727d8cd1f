#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>

#include <memory>

/// The classic About window: the product logo, "Tessavine X4" and "Version 4.7.1" on a dark
/// window. One controller, made on first use, serves the process's life; its window is made
/// once and shown again on every call.
class VKAboutWindowController final : public QObject
{
    Q_OBJECT

public:
    /// The shared controller.
    static VKAboutWindowController& sharedController();

    ~VKAboutWindowController() override;
    Q_DISABLE_COPY_MOVE(VKAboutWindowController)

    /// Shows the window and brings it to the front.
    void showWindow();

    QWidget* window() const { return m_window.get(); }
    QLabel* iconView() const { return m_iconView; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* versionLabel() const { return m_versionLabel; }

    /// The logo's side in the window.
    static constexpr int IconSide = 96;

private:
    VKAboutWindowController();
    void awakeFromNib();

    std::unique_ptr<QWidget> m_window;
    QPointer<QLabel> m_iconView;
    QPointer<QLabel> m_titleLabel;
    QPointer<QLabel> m_versionLabel;
};
