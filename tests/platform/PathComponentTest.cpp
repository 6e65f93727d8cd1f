/*
 * Checks the rule that decides whether a string may serve as a single file or folder name, by
 * running a table of names through check and comparing the fault it reports with the expected one.
 */
#include "platform/core/PathComponent.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Fault = PathComponent::Fault;

struct Case
{
    const char* label;
    QString name;
    Fault fault;
};

// The cases gather what each caller refused before the rule had one home: app names,
// browser profile keys, icon file names, group identifiers and catalogue picture names.
TEST(PathComponentTest, RefusesEveryNameThatIsNotOneComponent)
{
    // The dot faults concern the whole name only: "..hidden" passes, and "../evil" is reported for
    // its separator. Length is counted in UTF-8 bytes, not characters: 128 times U+00E9 is 128
    // QChars but 2 * 128 = 256 bytes, one over the 255 that pass.
    const Case cases[] = {
        {"plain name", u"Mail"_s, Fault::None},
        {"blanks and a dot", u"Mail Box 2.app"_s, Fault::None},
        {"profile key", u"Profile 1"_s, Fault::None},
        {"group identifier", u"group.com.example.shared"_s, Fault::None},
        {"leading dots are a name", u"..hidden"_s, Fault::None},
        {"backslash is an ordinary character", u"a\\b"_s, Fault::None},
        {"non-Latin letters", u"Ünïcødé ✓"_s, Fault::None},
        {"empty", QString(), Fault::Empty},
        {"current folder", u"."_s, Fault::DotName},
        {"parent folder", u".."_s, Fault::DotName},
        {"climbs out", u"../evil"_s, Fault::Separator},
        {"two components", u"a/b"_s, Fault::Separator},
        {"root", u"/"_s, Fault::Separator},
        {"trailing slash", u"Default/"_s, Fault::Separator},
        {"NUL inside", u"Def\0ault"_s, Fault::ControlCharacter},
        {"tab", u"tab\there"_s, Fault::ControlCharacter},
        {"line break", u"line\nbreak"_s, Fault::ControlCharacter},
        {"delete character", u"a\x7f"_s, Fault::ControlCharacter},
        {"255 bytes", QString(255, QLatin1Char('x')), Fault::None},
        {"256 bytes", QString(256, QLatin1Char('x')), Fault::TooLong},
        {"256 bytes in UTF-8", QString(128, QChar(0x00e9)), Fault::TooLong},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathComponent::check(c.name), c.fault) << c.label;
        // isSingle has to agree with check: true exactly when there is no fault.
        EXPECT_EQ(PathComponent::isSingle(c.name), c.fault == Fault::None) << c.label;
    }
}

} // namespace
