#pragma once

#include "ui/kit/ColorToken.h"

#include <QLabel>

/// A label whose text colour is a design colour, resolved against the surrounding palette
/// again whenever it changes, so the label follows light and dark. Always plain text.
class TokenLabel : public QLabel
{
    Q_OBJECT

public:
    TokenLabel(const QString& text, const QFont& font, ColorToken color, QWidget* parent = nullptr);

    void setColor(ColorToken color);
    /// Cuts a one-line text that does not fit with "…" where the mode says; text() keeps
    /// the whole text. Qt::ElideNone (the default) lets the label ask for its full width.
    void setElideMode(Qt::TextElideMode mode);
    /// The text as drawn: elided to the label's width when it is cut.
    QString displayedText() const;

    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    /// The palette design colours are resolved against: the parent's, else the application's.
    QPalette surroundingPalette() const;
    virtual void applyColor();

    ColorToken m_color;

private:
    bool m_applying = false;
    Qt::TextElideMode m_elideMode = Qt::ElideNone;
};

/// A system symbol drawn in a design colour at a size in points, beside or instead of text.
class SymbolLabel final : public TokenLabel
{
    Q_OBJECT

public:
    SymbolLabel(const QString& symbol, int size, ColorToken color, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);

protected:
    void applyColor() override;

private:
    QString m_symbol;
    int m_size;
};

/// A one-point line across its width in the separator colour, as the system's dividers.
class WizardDivider final : public QWidget
{
    Q_OBJECT

public:
    explicit WizardDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
