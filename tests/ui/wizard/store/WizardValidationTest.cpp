/*
 * Checks how the wizard judges an app name and address. The fixed list of errors and their texts
 * comes first, then the address rule alone, then a store fed with pairs of name and address. In
 * that last part a row gets a fresh store, which is asked in turn for canCreate, the live errors,
 * the full errors and the state of the steps.
 */
#include "TestEnvironment.h"
#include "WizardStoreTestSupport.h"

#include "ui/wizard/store/AppCreationWizardStore.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using E = ValidationError;

TEST(ValidationErrorTest, MessagesInOrder)
{
    const QStringList messages{u"App name is required"_s, u"App URL is required"_s,
                               u"Please enter a valid URL"_s, u"App name contains invalid characters"_s};
    const QList<ValidationError> cases = ValidationError::allCases();
    // Stops the test on a mismatch, because the loop indexes the cases by the number of messages.
    ASSERT_EQ(cases.size(), messages.size());
    const QList<ValidationError> order{E::emptyAppName, E::emptyAppURL, E::invalidURL, E::invalidAppName};
    for (int i = 0; i < messages.size(); ++i) {
        EXPECT_EQ(cases.at(i), order.at(i));
        EXPECT_EQ(cases.at(i).rawValue(), messages.at(i));
        EXPECT_EQ(ValidationError::fromRawValue(messages.at(i)), cases.at(i));
    }
    // The lookup is exact: a lower-case first letter finds nothing, and neither does a null
    // string.
    EXPECT_FALSE(ValidationError::fromRawValue(u"please enter a valid url"_s).has_value());
    EXPECT_FALSE(ValidationError::fromRawValue(QString()).has_value());
    EXPECT_EQ((ValidationErrorSet{E::invalidURL, E::invalidURL}).size(), 1);
}

TEST(IsValidURLTest, Table)
{
    const std::pair<const char*, bool> cases[] = {
        {"", false},
        {"example.com", true},
        {"localhost", true},
        {"http://", false},
        {"https://", false},
        {"https://mail.example.com/inbox?x=1#top", true},
        {"http://intranet", true},
        {"exa mple.com", false},
        {" example.com", false},
        {"https://exa mple.com", false},
        {"localhost:3000", true},
        {"example.com:8080/inbox", true},
        {"192.168.1.20:8080", true},
        // Other schemes are not a bare host named after the scheme.
        {"file:///etc/passwd", false},
        {"file:/etc/passwd", false},
        {"mailto:someone@example.com", false},
        {"ftp://files.example.com", false},
        {"javascript:alert(1)", false},
        {"HTTPS://example.com", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(AppCreationWizardStore::isValidURL(QString::fromUtf8(text)), valid) << text;
}

TEST(WizardValidationTest, NamesAndAddresses)
{
    TestEnvironment::resetHome();
    struct Case
    {
        const char* name;
        QString appName;
        QString appURL;
        bool canCreate;
        // Live errors leave out what is still empty, full errors include it. With nothing entered,
        // live is {} and all holds three errors, since an empty address counts as both missing and
        // invalid.
        ValidationErrorSet live;
        ValidationErrorSet all;
    };
    // isValidURL refuses " example.com", yet the first row can be created, so the store drops the
    // outer blanks before it judges.
    const Case cases[] = {
        {"blanks around both, no scheme", "  Mail ", " mail.example.com\n", true, {}, {}},
        {"plain", "Mail", "mail.example.com", true, {}, {}},
        {"a slash in the name",
         "Mail/Work",
         "mail.example.com",
         false,
         {E::invalidAppName},
         {E::invalidAppName}},
        {"a backslash in the name",
         "Mail\\Work",
         "mail.example.com",
         false,
         {E::invalidAppName},
         {E::invalidAppName}},
        {"nothing entered", "", "", false, {}, {E::emptyAppName, E::emptyAppURL, E::invalidURL}},
        {"a name of blanks", "   ", "mail.example.com", false, {}, {E::emptyAppName}},
        {"a scheme without a host", "Mail", "http://", false, {E::invalidURL}, {E::invalidURL}},
        {"an address of blanks", "Mail", "  ", false, {}, {E::emptyAppURL, E::invalidURL}},
        {"both malformed",
         "a/b",
         "http://",
         false,
         {E::invalidAppName, E::invalidURL},
         {E::invalidURL, E::invalidAppName}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppCreationWizardStore store;
        store.setAppName(c.appName);
        store.setAppURL(c.appURL);
        EXPECT_EQ(store.canCreate(), c.canCreate);
        // Both calls write the same validationErrors, so the live result has to be read before
        // validateAll runs.
        store.validateLive();
        EXPECT_EQ(store.validationErrors(), c.live);
        store.validateAll();
        EXPECT_EQ(store.validationErrors(), c.all);

        store.updateStepValidationStates();
        // Browser and settings hold in every row; basics and review follow canCreate.
        const StepValidationStates states{
            {WizardStep::basics, c.canCreate},
            {WizardStep::browser, true},
            {WizardStep::settings, true},
            {WizardStep::review, c.canCreate},
        };
        EXPECT_EQ(store.stepValidationStates(), states);
    }
}

} // namespace
