#pragma once

#include "ui/model/BrowserType.h"

#include <QImage>
#include <QWidget>

#include <functional>

class MiddleElidedLabel;
class QLabel;
class SystemStyleButton;
class TokenLabel;

/// One browser kind on the browser set-up page: its picture (faded while the browser is
/// missing) and name, an "Installed" or "Not Found" badge, and below them either the program
/// generated apps of that kind run (the installed browser, not the folder that presents it)
/// or a hint to install it, with a "Download" button while it is missing. The kinds whose current versions
/// ignore an app's own extension carry the notice that says so.
class OnboardingBrowserRowWithPath final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int PictureSide = 28;
    static constexpr qreal MissingPictureOpacity = 0.4;
    static constexpr int HorizontalPadding = 16;
    static constexpr int VerticalPadding = 12;
    static constexpr int Spacing = 12;

    /// The kind's picture in one colour, so that it reads in light and dark alike.
    static QImage picture(BrowserType browser, const QColor& color);

    OnboardingBrowserRowWithPath(BrowserType browser, bool isInstalled, const QString& browserPath,
                                 bool isFirst, bool isLast, std::function<void(BrowserType)> download,
                                 QWidget* parent = nullptr);

    BrowserType browser() const { return m_browser; }
    bool isInstalled() const { return m_isInstalled; }
    void setInstalled(bool installed);
    QString browserPath() const { return m_browserPath; }
    void setBrowserPath(const QString& path);
    bool isFirst() const { return m_isFirst; }
    bool isLast() const { return m_isLast; }

    /// The opacity the picture is drawn with.
    qreal pictureOpacity() const { return m_isInstalled ? 1.0 : MissingPictureOpacity; }
    TokenLabel* badgeLabel() const { return m_badgeText; }
    MiddleElidedLabel* pathLabel() const { return m_path; }
    TokenLabel* hintLabel() const { return m_hint; }
    SystemStyleButton* downloadButton() const { return m_download; }
    /// The extension notice; null for the kinds that need none.
    QLabel* noticeLabel() const { return m_notice; }

private:
    void refresh();

    BrowserType m_browser;
    bool m_isInstalled;
    QString m_browserPath;
    bool m_isFirst;
    bool m_isLast;
    QWidget* m_picture = nullptr;
    QWidget* m_badgeDot = nullptr;
    TokenLabel* m_badgeText = nullptr;
    MiddleElidedLabel* m_path = nullptr;
    TokenLabel* m_hint = nullptr;
    SystemStyleButton* m_download = nullptr;
    QLabel* m_notice = nullptr;
};
