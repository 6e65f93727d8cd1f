/*
 * Declares a header row that keeps its symbol's name beside the labels, so the symbol can be
 * rendered again when colours change.
 */
#pragma once

#include <QWidget>

class QLabel;

/// A symbol and a title in one row at the leading edge.
class TessavineSectionHeader final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Spacing = 8;
    static constexpr int SymbolSize = 16;

    TessavineSectionHeader(const QString& title, const QString& systemImage, QWidget* parent = nullptr);

    QString title() const;
    QString systemImage() const { return m_systemImage; }
    QLabel* symbolLabel() const { return m_symbolLabel; }
    QLabel* titleLabel() const { return m_titleLabel; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    // The label holds just a finished pixmap, from which the name could not be recovered.
    QString m_systemImage;
    QLabel* m_symbolLabel;
    QLabel* m_titleLabel;
};
