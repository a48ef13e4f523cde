/*
 * Checks the semicolon-separated format at three levels: csv_escape writes one field, csv_split
 * takes one record apart, and split_csv_records cuts a whole text into records. Tables pin the
 * exact results, and two round trips send escaped fields back through the splitters, so a change
 * to the quoting on the writing side has to be matched on the reading side. The record tests also
 * compare the file line where a record starts and its quoting_error flag.
 */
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
    // A semicolon, a double quote, a line feed or a carriage return puts the field in quotes, and
    // an inner double quote is doubled. Spaces, single quotes and an empty field go out unchanged.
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
    // A quote switches the state wherever it stands: in ab"c;d"e;f the first semicolon is text and
    // the second separates, which gives abc;de and f. Inside quotes a doubled quote stands for
    // one, so four quotes in a row read as a single quote character. Spaces are kept, and an empty
    // record still has one empty field.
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

using Records = std::vector<std::string_view>;

// The result holds views, so the characters they point to must stay alive until the comparison is
// done.
Records texts_of(const std::vector<CsvRecord>& records) {
    Records texts;
    for (const CsvRecord& record : records)
        texts.push_back(record.text);
    return texts;
}

// The file lines where the records holding a quoting error start.
std::vector<std::size_t> quoting_error_lines(const std::vector<CsvRecord>& records) {
    std::vector<std::size_t> lines;
    for (const CsvRecord& record : records)
        if (record.quoting_error) lines.push_back(record.line);
    return lines;
}

TEST(CsvRecords, CutAtLineEndsOutsideQuotes) {
    const auto split = [](std::string_view text) { return texts_of(split_csv_records(text)); };
    EXPECT_EQ(split("h\na\nb\n"), (Records{"h", "a", "b"}));
    EXPECT_EQ(split("h\r\na\r\nb"), (Records{"h", "a", "b"}));
    EXPECT_EQ(split("h\n\nb\n"), (Records{"h", "", "b"}));
    // An empty text has no records at all, while csv_split finds one empty field in an empty
    // record.
    EXPECT_EQ(split(""), Records{});
    EXPECT_EQ(split("h\n\"x\ny\";z\nlast"), (Records{"h", "\"x\ny\";z", "last"}));
    // The carriage return goes away with the line end outside quotes but stays in the text inside
    // them.
    EXPECT_EQ(split("h\n\"x\r\ny\"\r\n"), (Records{"h", "\"x\r\ny\""}));
    // The doubled quote does not close the field, so the line feed after b is still quoted text.
    EXPECT_EQ(split("\"a\"\"b\nc\"\nd"), (Records{"\"a\"\"b\nc\"", "d"}));
}

TEST(CsvRecords, JoinLinesOnlyInsideAQuoteOpenedAtAFieldStart) {
    struct Case {
        const char* text;
        Records records;
        std::vector<std::size_t> first_lines;
        std::vector<std::size_t> error_lines;
    };
    const Case cases[] = {
        // The export's own quoting: a quoted line break joins two lines.
        {"h\n\"two\nlines\";x\nlast\n", {"h", "\"two\nlines\";x", "last"}, {1, 2, 4}, {}},
        {"h\nc;\"a;\"\"b\"\"\nc\"\nd", {"h", "c;\"a;\"\"b\"\"\nc\"", "d"}, {1, 2, 4}, {}},
        // The file ends inside a quote: line by line from where it opened.
        {"h\nc;\"stray;1\nc;ok;2\n", {"h", "c;\"stray;1", "c;ok;2"}, {1, 2, 3}, {2}},
        {"h\nc;\"open at the end", {"h", "c;\"open at the end"}, {1, 2}, {2}},
        // A quote in the middle of a field opens nothing across lines.
        {"h\nc;na\"me;1\nc;ok;2\n", {"h", "c;na\"me;1", "c;ok;2"}, {1, 2, 3}, {2}},
        // A stray quote that a later field's quote seems to close: the text after that quote
        // shows the mistake, and the lines come back one by one.
        {"h\nc;\"stray;1\nc;\"quoted\";2\n",
         {"h", "c;\"stray;1", "c;\"quoted\";2"},
         {1, 2, 3},
         {2}},
        {"h\nc;\"stray;1\nc;ok\nc;x\"y;2\nz\n",
         {"h", "c;\"stray;1", "c;ok", "c;x\"y;2", "z"},
         {1, 2, 3, 4, 5},
         {2, 4}},
        // Within one line, a misplaced quote is reported but cuts nothing.
        {"h\n\"x\"y;z\nw", {"h", "\"x\"y;z", "w"}, {1, 2, 3}, {2}},
    };
    for (const auto& c : cases) {
        const std::vector<CsvRecord> records = split_csv_records(c.text);
        EXPECT_EQ(texts_of(records), c.records) << c.text;
        std::vector<std::size_t> first_lines;
        for (const CsvRecord& record : records)
            first_lines.push_back(record.line);
        EXPECT_EQ(first_lines, c.first_lines) << c.text;
        EXPECT_EQ(quoting_error_lines(records), c.error_lines) << c.text;
    }
}

TEST(CsvRecords, EscapedRecordsComeBackWholeWithoutQuotingErrors) {
    const std::vector<Fields> rows = {
        {"plain", "a;b", "\""},
        {"\"\"x\"", "line\nbreak", ""},
        {";\r\n\"", "\"starts with a quote", "ends with a quote\""},
        {"\n", ";", "two\n\nbreaks;\"and\" more"},
    };
    std::string file = "header\n";
    for (const Fields& row : rows)
        file += csv_escape(row[0]) + ";" + csv_escape(row[1]) + ";" + csv_escape(row[2]) + "\n";

    const std::vector<CsvRecord> records = split_csv_records(file);
    // The loop below reads records[i + 1] to step over the header, so a wrong count must end the
    // test here.
    ASSERT_EQ(records.size(), rows.size() + 1);
    EXPECT_TRUE(quoting_error_lines(records).empty());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(csv_split(records[i + 1].text), rows[i]) << records[i + 1].text;
}

} // namespace
} // namespace kovarel
