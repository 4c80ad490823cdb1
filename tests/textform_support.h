#pragma once
// What the text-form tests share: running a form on its own, and tables of cases.

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bp::test {

/// What `form` gives at `prec` with nothing after it.
template <class T, class Form>
std::string at(int prec, const Form& form, const T& value) {
  std::string out;
  form(out, prec, value);
  return out;
}

/// What a list operation gives for `list`.
template <class R, class ListForm>
std::string listed(const ListForm& form, const R& list) {
  std::string out;
  form(out, list);
  return out;
}

/// One case: what it shows, the text produced, the text expected.
struct Row {
  std::string what;
  std::string got;
  std::string want;
};

/// Checks every case of a table.
inline void expectRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) EXPECT_EQ(row.got, row.want) << row.what;
}

}  // namespace bp::test
