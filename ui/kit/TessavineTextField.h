#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

/// A titled single-line text field with an error state and an optional help line.
/// Every edit is reported at once through textChanged().
class TessavineTextField final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool isError READ isError WRITE setError)

public:
    static constexpr int Spacing = 4;
    static constexpr qreal OutlineRadius = 4;

    TessavineTextField(const QString& title, const QString& placeholder, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

    bool isError() const { return m_isError; }
    void setError(bool isError);

    /// An empty text removes the help line.
    void setHelpText(const QString& helpText);
    QString helpText() const;

    QLabel* titleLabel() const { return m_titleLabel; }
    QLineEdit* lineEdit() const { return m_lineEdit; }
    /// Null when there is no help text.
    QLabel* helpLabel() const;
    /// The colour of the outline drawn around the field: red in the error state, else clear.
    QColor outlineColor() const;

Q_SIGNALS:
    void textChanged(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    QLabel* m_titleLabel;
    QLineEdit* m_lineEdit;
    QLabel* m_helpLabel;
    QWidget* m_outline;
    bool m_isError = false;
};
