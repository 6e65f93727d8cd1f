#pragma once

#include "MoveWindowProtocol.h"

#include <QPointer>
#include <QWidget>

/// The window of one classic page, opened once per request: it holds the page at the page's
/// size (the page's presenter and delegate are this window), remembers its frame under a
/// name, and closes and frees itself and the page when the page leaves. Child pages that
/// slide over the page share the window.
class ClassicPageHost : public QWidget, public MoveWindowProtocol
{
    Q_OBJECT

public:
    /// Makes a window for the page, takes the page over and shows it in front. The caller
    /// then makes the window the page's presenter and delegate.
    static ClassicPageHost* open(QWidget* page, const QString& frameName, const QString& title);

    ~ClassicPageHost() override;
    Q_DISABLE_COPY_MOVE(ClassicPageHost)

    /// The page held; null once it has left.
    QWidget* page() const { return m_page; }

    /// The page leaving closes the window; a child page leaving changes nothing here.
    void viewWasRemovedFromSuperView(QWidget* view) override;

protected:
    ClassicPageHost(QWidget* page, const QString& title);

private:
    QPointer<QWidget> m_page;
};
