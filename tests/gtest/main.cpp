// SPDX-License-Identifier: BSL-1.0
// The main of every GoogleTest program here, in place of gtest_main: a run passes only if it ran
// every test that its command line selects, each once, and each passed. GoogleTest's own summary
// says "[  PASSED  ] 0 tests." when a filter or a shard left nothing to run; this main prints its
// own last line, which the emulated runs expect (tests/CMakeLists.txt), only for a complete run:
//   [ COMPLETE ] N tests ran and passed, every one selected
// The tests selected are those the program holds, as --gtest_list_tests lists them with no
// filter: those --gtest_filter on the command line names (all when none), disabled ones excepted
// unless --gtest_also_run_disabled_tests is given; worked out here from the registry with a glob
// of its own, apart from the selection GoogleTest makes when it runs them. The environment
// variables through which GoogleTest would select others (a filter, a shard, a repeat count that
// may be 0, a flag file) are refused: a test under CTest runs what its command line says.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// GoogleTest's glob: '*' any run of characters, '?' any one.
bool Matches(const char* pattern, const char* name) {
  if (*pattern == '\0') return *name == '\0';
  if (*pattern == '*')
    return Matches(pattern + 1, name) || (*name != '\0' && Matches(pattern, name + 1));
  return *name != '\0' && (*pattern == '?' || *pattern == *name) && Matches(pattern + 1, name + 1);
}

// Whether any of the patterns, separated by ':', matches the name.
bool AnyMatches(const std::string& patterns, const std::string& name) {
  for (size_t begin = 0;;) {
    const size_t end = patterns.find(':', begin);
    const std::string pattern = patterns.substr(begin, end - begin);
    if (!pattern.empty() && Matches(pattern.c_str(), name.c_str())) return true;
    if (end == std::string::npos) return false;
    begin = end + 1;
  }
}

// Whether --gtest_filter's value selects the test: it matches a positive pattern (any, when there
// is none) and no negative one, those after the first '-'.
bool Selects(const std::string& filter, const std::string& name) {
  const size_t dash = filter.find('-');
  const std::string positive = filter.substr(0, dash);
  return (positive.empty() || AnyMatches(positive, name)) &&
         (dash == std::string::npos || !AnyMatches(filter.substr(dash + 1), name));
}

bool Disabled(const char* name) { return std::string(name).rfind("DISABLED_", 0) == 0; }

// For each test that ended, how many times it ended having passed (not failed, not skipped), and
// how many times it ended otherwise.
class Ledger : public testing::EmptyTestEventListener {
 public:
  struct Entry {
    int passed = 0, other = 0;
  };
  explicit Ledger(std::map<std::string, Entry>* entries) : entries_(entries) {}
  void OnTestEnd(const testing::TestInfo& info) override {
    Entry& entry = (*entries_)[std::string(info.test_suite_name()) + "." + info.name()];
    ++(info.result()->Passed() ? entry.passed : entry.other);
  }

 private:
  std::map<std::string, Entry>* entries_;
};

}  // namespace

int main(int argc, char** argv) {
#if !defined(TESTFLOAT_GTEST_MAIN_PLANTED)  // the build that proves the count without this
  static const char* const kSelecting[] = {
      "GTEST_FILTER",      "TESTBRIDGE_TEST_ONLY",          "GTEST_TOTAL_SHARDS",
      "GTEST_SHARD_INDEX", "GTEST_ALSO_RUN_DISABLED_TESTS", "GTEST_REPEAT",
      "GTEST_FLAGFILE",
  };
  for (const char* variable : kSelecting) {
    if (const char* value = std::getenv(variable)) {
      std::fprintf(stderr,
                   "%s: %s is set (\"%s\"): the tests a run takes are its command line's "
                   "(--gtest_filter), every one of them; unset it\n",
                   argv[0], variable, value);
      return 1;
    }
  }
#endif
  // Back to their defaults the flags that those variables set as the program started, so that
  // after InitGoogleTest they are the command line's alone.
  GTEST_FLAG_SET(filter, "*");
  GTEST_FLAG_SET(also_run_disabled_tests, false);
  GTEST_FLAG_SET(repeat, 1);
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();  // the listing alone, as CTest reads it
  if (GTEST_FLAG_GET(repeat) != 1) {
    std::fprintf(stderr, "%s: --gtest_repeat: each test runs once here\n", argv[0]);
    return 1;
  }

  const std::string filter = GTEST_FLAG_GET(filter);
  const bool disabled_too = GTEST_FLAG_GET(also_run_disabled_tests);
  testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  std::vector<std::string> selected;
  for (int i = 0; i < unit.total_test_suite_count(); ++i) {
    const testing::TestSuite& suite = *unit.GetTestSuite(i);
    for (int j = 0; j < suite.total_test_count(); ++j) {
      const testing::TestInfo& info = *suite.GetTestInfo(j);
      const std::string name = std::string(suite.name()) + "." + info.name();
      if ((disabled_too || (!Disabled(suite.name()) && !Disabled(info.name()))) &&
          Selects(filter, name))
        selected.push_back(name);
    }
  }
  std::map<std::string, Ledger::Entry> ended;
  unit.listeners().Append(new Ledger(&ended));  // GoogleTest owns it
  const int status = RUN_ALL_TESTS();
  std::fflush(stdout);
  if (status != 0) return status;  // a failure, which GoogleTest has reported

  // Every test selected passed once, and no other test ran.
  std::vector<std::string> faults;
  for (const std::string& name : selected) {
    const Ledger::Entry entry = ended.count(name) != 0 ? ended[name] : Ledger::Entry{};
    if (entry.passed != 1 || entry.other != 0)
      faults.push_back(name + (entry.passed + entry.other == 0 ? " did not run"
                               : entry.other != 0              ? " did not pass (skipped)"
                                                               : " ran more than once"));
    ended.erase(name);
  }
  for (const auto& other : ended) faults.push_back(other.first + " ran, but was not selected");
  if (selected.empty()) faults.push_back("the command line selects no test");
  if (!faults.empty()) {
    std::fprintf(stderr, "%s: not a complete run of the %d tests selected (filter \"%s\"):\n",
                 argv[0], static_cast<int>(selected.size()), filter.c_str());
    for (size_t i = 0; i < faults.size() && i < 10; ++i)
      std::fprintf(stderr, "  %s\n", faults[i].c_str());
    if (faults.size() > 10)
      std::fprintf(stderr, "  and %d more\n", static_cast<int>(faults.size() - 10));
    return 1;
  }
  // Counts as int: for mingw, GCC checks formats as Microsoft's printf takes them: no %zu.
  std::printf("[ COMPLETE ] %d test%s ran and passed, every one selected\n",
              static_cast<int>(selected.size()), selected.size() == 1 ? "" : "s");
  return 0;
}
