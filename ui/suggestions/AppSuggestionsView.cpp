#include "ui/suggestions/AppSuggestionsView.h"

#include "ui/suggestions/AppSuggestionsStore.h"

using namespace Qt::StringLiterals;

AppSuggestionsView::AppSuggestionsView(std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), m_dismiss(std::move(dismiss)), m_store(new AppSuggestionsStore(this))
{
    setObjectName(u"AppSuggestionsView"_s);
}

AppSuggestionsView::~AppSuggestionsView() = default;
