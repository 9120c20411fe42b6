// How a modal dialog is answered with nobody at the window: taking the
// defaults, a time-out (with timers still served), no source at all, and
// the terminal offering over pipes; MessageBoxW answered the same ways.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "job_dialog.h"
#include "user/modal_answer.h"
#include "user/user_driver.h"
#include "user/winuser.h"

namespace {

// Runs dialog template 100 modally with no owner. The JobDialog pointer goes in as the init
// parameter that DialogBoxParamW hands to job_dialog_proc, so the tests can read fields such as
// name back from the same object afterwards. The returned value is whatever the dialog was ended
// with.
INT_PTR job_box(JobDialog* job) {
  return DialogBoxParamW(nullptr, MAKEINTRESOURCEW(100), nullptr, job_dialog_proc, reinterpret_cast<LPARAM>(job));
}

// Restores the process-wide answer settings whatever a test changed.
struct AnswerSettings {
  // Each test makes one of these before changing anything, so a failed expectation still leaves
  // later tests with no default-taking, no terminal (-1 for both ends), no default time-out and no
  // modal hook.
  ~AnswerSettings() {
    kl_dialog_take_defaults(FALSE);
    kl_dialog_use_terminal(-1, -1);
    kl_dialog_set_default_timeout(KL_DIALOG_NO_TIMEOUT);
    kl_dialog_set_modal_hook(nullptr, nullptr);
  }
};

// A terminal made of two pipes: what the "person" types is written in
// advance, what the dialog shows is read afterwards.
struct PipeTerminal {
  // A -1 marks a pipe end that was never opened or was already closed; the destructor closes only
  // the others.
  int to_dialog[2] = {-1, -1};
  int from_dialog[2] = {-1, -1};
  explicit PipeTerminal(const std::string& typed) {
    // If either pipe cannot be made, the terminal is never attached. The dialog is then answered
    // however the settings already say, and shown() reads nothing.
    if (pipe(to_dialog) != 0 || pipe(from_dialog) != 0) return;
    // The read end is non-blocking because from_dialog[1] stays open until destruction. Without
    // this flag, shown() would block forever once the pipe is drained instead of getting -1 and
    // stopping.
    fcntl(from_dialog[0], F_SETFL, O_NONBLOCK);
    // The whole answer is in the pipe before the dialog runs. On a short write the terminal is
    // left unattached.
    if (write(to_dialog[1], typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) return;
    // Closing the writer is what lets the dialog see end of input after the typed text. The
    // empty-input case depends on it to take the default instead of waiting.
    close(to_dialog[1]);
    to_dialog[1] = -1;
    // The dialog reads its choices from to_dialog[0] and writes what it shows into from_dialog[1].
    kl_dialog_use_terminal(to_dialog[0], from_dialog[1]);
  }
  // Collects everything the dialog has written so far; call it after the dialog has ended.
  std::string shown() const {
    std::string out;
    char buf[512];
    ssize_t n;
    while ((n = read(from_dialog[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    return out;
  }
  ~PipeTerminal() {
    for (int fd : {to_dialog[0], to_dialog[1], from_dialog[0], from_dialog[1]}) {
      if (fd >= 0) close(fd);
    }
  }
};

// With defaults taken, the default button is pressed without any input: OK normally, Cancel when
// default_cancel makes it the default. The initial name comes back unchanged.
TEST(UserModalAnswer, TakingDefaultsPressesTheDefaultButtonAtOnce) {
  AnswerSettings restore;
  kl_dialog_take_defaults(TRUE);
  EXPECT_TRUE(kl_dialog_taking_defaults());
  JobDialog plain;
  plain.initial_name = u"kept";
  EXPECT_EQ(job_box(&plain), IDOK);
  EXPECT_EQ(plain.name, u"kept");
  JobDialog cancel_first;
  cancel_first.default_cancel = true;
  EXPECT_EQ(job_box(&cancel_first), IDCANCEL);
  // MB_DEFBUTTON2 makes the second of Yes, No, Cancel the default, so the box answers IDNO.
  EXPECT_EQ(MessageBoxW(nullptr, u"Replace the file?", u"Save", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, u"Done.", nullptr, MB_OK), IDOK);
}

TEST(UserModalAnswer, WithNobodyToAskTheDefaultIsTakenRatherThanWaitForEver) {
  AnswerSettings restore;
  JobDialog job;
  EXPECT_EQ(job_box(&job), IDOK);
  // The second button of Retry/Cancel is Cancel, so that is the answer taken.
  EXPECT_EQ(MessageBoxW(nullptr, u"Stop?", u"Q", MB_RETRYCANCEL | MB_DEFBUTTON2), IDCANCEL);
}

// A 2000 ms time-out leaves room for the 20 ms dialog timer to fire and end the dialog with 42.
// With 30 ms and no timer, the time-out expires and the default OK is taken.
TEST(UserModalAnswer, ATimeOutServesTimersUntilItRunsOut) {
  AnswerSettings restore;
  kl_dialog_set_default_timeout(2000);
  JobDialog ticking;
  ticking.timer_ms = 20;  // ends the dialog with 42 long before the time-out
  EXPECT_EQ(job_box(&ticking), 42);
  kl_dialog_set_default_timeout(30);
  JobDialog quiet;
  EXPECT_EQ(job_box(&quiet), IDOK);
}

TEST(UserModalAnswer, TheTerminalShowsTextsAndNumberedButtonsAndReadsTheChoice) {
  struct Case {
    const char* what;
    std::string typed;
    INT_PTR result;
    std::string also_shown;
  };
  // Trace of the third case: 7 is outside 1-2 and x is not a number, so "Not a choice: x" is shown
  // before 1 selects OK. The empty string closes input at once, so the default is taken.
  const Case cases[] = {
      {"the second button", "2\n", IDCANCEL, ""},
      {"an empty line takes the default", "\n", IDOK, ""},
      {"a wrong answer is asked again", "7\nx\n1\n", IDOK, "Not a choice: x"},
      {"the end of input takes the default", "", IDOK, ""},
  };
  for (const Case& c : cases) {
    // The terminal is declared after the restorer and so is destroyed first: its pipes are closed
    // before the terminal setting is reset.
    AnswerSettings restore;
    PipeTerminal term(c.typed);
    JobDialog job;
    EXPECT_EQ(job_box(&job), c.result) << c.what;
    const std::string shown = term.shown();
    // Every case must show the framed title, the field label, the numbered push buttons with the
    // default marked, and the prompt.
    for (const char* expect : {"== Job options ==", "Name:", "Size", "1) OK  (default)", "2) Cancel", "Choose 1-2"}) {
      EXPECT_NE(shown.find(expect), std::string::npos) << c.what << ": no \"" << expect << "\" in\n" << shown;
    }
    EXPECT_EQ(shown.find("Duplex"), std::string::npos) << c.what << ": check boxes are no choices";
    if (!c.also_shown.empty()) {
      EXPECT_NE(shown.find(c.also_shown), std::string::npos) << c.what << "\n" << shown;
    }
  }
}

TEST(UserModalAnswer, MessageBoxesAreOfferedAndDrivenLikeDialogs) {
  {
    AnswerSettings restore;
    PipeTerminal term("1\n");
    // In this box, 1 is Yes and 2 is No. No is marked default by MB_DEFBUTTON2, but the typed 1
    // selects Yes.
    EXPECT_EQ(MessageBoxW(nullptr, u"Turn the paper over.", u"Two-sided", MB_YESNO | MB_DEFBUTTON2), IDYES);
    const std::string shown = term.shown();
    EXPECT_NE(shown.find("== Two-sided =="), std::string::npos) << shown;
    EXPECT_NE(shown.find("Turn the paper over."), std::string::npos) << shown;
    EXPECT_NE(shown.find("1) Yes"), std::string::npos) << shown;
    EXPECT_NE(shown.find("2) No  (default)"), std::string::npos) << shown;
  }
  {
    AnswerSettings restore;
    // Escape in a box with only OK answers OK; in a Yes/No box it is ignored.
    kl_dialog_set_modal_hook([](HWND, void*) { kl_user_key(VK_ESCAPE, 0); }, nullptr);
    EXPECT_EQ(MessageBoxW(nullptr, u"Done.", u"Info", MB_OK), IDOK);
    // The same Escape in an OK/Cancel box chooses Cancel.
    EXPECT_EQ(MessageBoxW(nullptr, u"Sure?", u"Q", MB_OKCANCEL), IDCANCEL);
  }
  AnswerSettings restore;
  // The error is cleared first, so ERROR_INVALID_PARAMETER can only come from this call, which
  // refuses the type value and returns 0.
  SetLastError(0);
  EXPECT_EQ(MessageBoxW(nullptr, u"x", u"y", 0x7), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
