#include "database/csv_format.h"

#include <gtest/gtest.h>

namespace kovarel {
namespace {

using Fields = std::vector<std::string>;

TEST(CsvEscape, QuotesOnlyFieldsThatNeedIt) {
    struct Case {
        const char* field;
        const char* written;
    };
    const Case cases[] = {
        {"Radio France", "Radio France"},
        {"", ""},
        {"a;b", "\"a;b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {"'single'", "'single'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(csv_escape(c.field), c.written) << c.field;
}

TEST(CsvSplit, FollowsTheQuoteStateCharacterByCharacter) {
    struct Case {
        const char* record;
        Fields fields;
    };
    const Case cases[] = {
        {"", {""}},
        {"a;b;c", {"a", "b", "c"}},
        {";;", {"", "", ""}},
        {" a ; b ", {" a ", " b "}},
        {"\"a;b\";c", {"a;b", "c"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"ab\"c;d\"e;f", {"abc;de", "f"}}, // quotes open and close mid-field
        {"\"unclosed;x", {"unclosed;x"}},
        {"\"\"", {""}}, // an opening then a closing quote
        {"\"\"\"\"", {"\""}},
        {"\"two\nlines\";x", {"two\nlines", "x"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(csv_split(c.record), c.fields) << c.record;
}

TEST(CsvSplit, ReadsBackEveryEscapedField) {
    const std::string fields[] = {"plain", "a;b", "\"", "\"\"x\"", "line\nbreak", "", ";\r\n\""};
    for (const auto& field : fields) {
        EXPECT_EQ(csv_split(csv_escape(field)), Fields{field}) << field;
        EXPECT_EQ(csv_split(csv_escape(field) + ";" + csv_escape(field)), (Fields{field, field}));
    }
}

TEST(CsvRecords, CutAtLineEndsOutsideQuotes) {
    using Records = std::vector<std::string_view>;
    EXPECT_EQ(split_csv_records("h\na\nb\n"), (Records{"h", "a", "b"}));
    EXPECT_EQ(split_csv_records("h\r\na\r\nb"), (Records{"h", "a", "b"}));
    EXPECT_EQ(split_csv_records("h\n\nb\n"), (Records{"h", "", "b"}));
    EXPECT_EQ(split_csv_records(""), Records{});
    EXPECT_EQ(split_csv_records("h\n\"x\ny\";z\nlast"), (Records{"h", "\"x\ny\";z", "last"}));
    EXPECT_EQ(split_csv_records("h\n\"x\r\ny\"\r\n"), (Records{"h", "\"x\r\ny\""}));
    EXPECT_EQ(split_csv_records("\"a\"\"b\nc\"\nd"), (Records{"\"a\"\"b\nc\"", "d"}));
}

} // namespace
} // namespace kovarel
