#pragma once

#include <QWidget>

#include <functional>

class AppSuggestionsStore;

/// The suggestions window: the catalogue of suggested sites and multi-tab sets, narrowed by
/// category and search text, from which the user installs one entry through the creation
/// wizard. It owns its store; the presenter gives its size and the dismiss action that the
/// close button runs.
class AppSuggestionsView final : public QWidget
{
    Q_OBJECT

public:
    explicit AppSuggestionsView(std::function<void()> dismiss, QWidget* parent = nullptr);
    ~AppSuggestionsView() override;

    AppSuggestionsStore& store() const { return *m_store; }

private:
    std::function<void()> m_dismiss;
    AppSuggestionsStore* m_store = nullptr;
};
