// Reading statements: the parts of a statement, the result codes and the
// running CRC.
#include <gtest/gtest.h>

#include <string>

#include "common/model/byte_class.h"
#include "common/model/statement_reader.h"

namespace {

// The first statement of a text; the views point into `text`, so a Read is
// never copied (guaranteed elision keeps it in place).
struct Read {
  // The string is moved into the member before the reader is built, so the Statement views point
  // into `text` itself rather than into the parameter. The deleted copy keeps those views from
  // dangling in a copy.
  explicit Read(std::string t) : text(std::move(t)) {
    StatementReader r(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    result = r.next(st);
  }
  Read(const Read&) = delete;
  std::string text;
  StatementResult result;
  Statement st;
};

Read first_statement(const std::string& text) { return Read(text); }

TEST(StatementReader, SplitsKeywordOptionTranslationAndValue) {
  struct Case {
    const char* text;
    StatementResult result;
    const char* keyword;
    const char* option;
    const char* translation;
    const char* value;
    ValueForm form;
  };
  // The translation runs from '/' to ':'. Plain values are trimmed, and a plain value stops at
  // '/'. A quoted value may hold a newline. A missing colon, the byte 0xE9 in a translation, an
  // empty translation or an empty keyword makes the statement bad. Running out of text before a
  // newline or a closing quote gives kStatementEnd.
  const Case cases[] = {
      {"*PageSize A4/A4 Paper: \"code\"\n", kStatementOk, "PageSize", "A4", "A4 Paper", "code", ValueForm::Quoted},
      {"*ColorDevice:  False  \n", kStatementOk, "ColorDevice", "", "", "False", ValueForm::Plain},
      {"*Sym: ^Name\n", kStatementOk, "Sym", "", "", "^Name", ValueForm::Symbol},
      {"*End\n", kStatementOk, "End", "", "", "", ValueForm::None},
      {"*Q: \"two\nlines\"\n", kStatementOk, "Q", "", "", "two\nlines", ValueForm::Quoted},
      {"*Plain: text/translation\n", kStatementOk, "Plain", "", "", "text", ValueForm::Plain},
      {"*Key Opt \"no colon\"\n", kStatementBad, "Key", "Opt", "", "", ValueForm::None},
      {"*Key Opt/Tr\xE9s: \"x\"\n", kStatementBad, "Key", "Opt", "Tr", "", ValueForm::None},
      {"*Key Opt/: \"x\"\n", kStatementBad, "Key", "Opt", "", "", ValueForm::None},
      {"*: \"x\"\n", kStatementBad, "", "", "", "", ValueForm::None},
      {"*Last: \"no newline\"", kStatementEnd, "Last", "", "", "no newline", ValueForm::Quoted},
      {"*Open: \"never closed\n", kStatementEnd, "Open", "", "", "", ValueForm::None},
  };
  for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const Case& c = cases[i];
    const Read r = first_statement(c.text);
    EXPECT_EQ(r.result, c.result) << "case " << i;
    // Fields are compared only for kStatementOk rows, so the field columns of the bad and end rows
    // are not checked.
    if (r.result != kStatementOk) continue;
    EXPECT_EQ(r.st.keyword, c.keyword) << "case " << i;
    EXPECT_EQ(r.st.option, c.option) << "case " << i;
    EXPECT_EQ(r.st.translation, c.translation) << "case " << i;
    EXPECT_EQ(r.st.value, c.value) << "case " << i;
    EXPECT_EQ(r.st.form, c.form) << "case " << i;
  }
}

// Each of keyword, option and translation may be up to 40 bytes. At 41 the result is
// kStatementFatal rather than kStatementBad, the difference that fails a whole parse.
TEST(StatementReader, TokensOfFortyCharactersPassAndFortyOneAreFatal) {
  const std::string k40(40, 'K');
  const std::string k41(41, 'K');
  EXPECT_EQ(first_statement("*" + k40 + ": x\n").result, kStatementOk);
  EXPECT_EQ(first_statement("*" + k41 + ": x\n").result, kStatementFatal);
  EXPECT_EQ(first_statement("*K " + k40 + ": x\n").result, kStatementOk);
  EXPECT_EQ(first_statement("*K " + k41 + ": x\n").result, kStatementFatal);
  EXPECT_EQ(first_statement("*K O/" + k40 + ": x\n").result, kStatementOk);
  EXPECT_EQ(first_statement("*K O/" + k41 + ": x\n").result, kStatementFatal);
}

// A *% comment is skipped up to its line end even with an unclosed quote. A line that starts with
// anything but '*', including a blank, is skipped whole, as is an empty CRLF line.
TEST(StatementReader, SkipsCommentsAndLinesNotStartingWithStar) {
  const std::string text =
      "*% a comment: \"with a quote\n"
      " *Indented: \"skipped whole\"\n"
      "plain text\n"
      "\r\n"
      "*Real: \"1\"\n";
  StatementReader r(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  Statement st;
  ASSERT_EQ(r.next(st), kStatementOk);
  EXPECT_EQ(st.keyword, "Real");
  EXPECT_EQ(r.next(st), kStatementEnd);
}

TEST(StatementReader, CrcCoversEveryByteAsXmodem) {
  // The XMODEM check value of "123456789".
  const unsigned char check[] = "123456789";
  // This is CRC-16 with polynomial 0x1021 and start value 0; for "123456789" the check value is
  // 0x31C3.
  EXPECT_EQ(crc16(check, 9), 0x31C3);
  const std::string text = "*A: \"1\"\n*% note\nrest\n";
  StatementReader r(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  Statement st;
  // Reading runs to kStatementEnd, so the running CRC has seen the whole text. It must equal a CRC
  // over every byte, comment and non-statement lines included.
  while (r.next(st) != kStatementEnd) {
  }
  EXPECT_EQ(r.crc(), crc16(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}

}  // namespace
