#pragma once

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QWidget>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace bz::app::test {

// Thrown by FindWidget once it has reported the failure: it ends the test body
// (GoogleTest goes on with the next test). Code that runs inside the event loop
// catches it, since an exception must not leave a Qt event handler.
class WidgetNotFound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where a helper was called from, so that its failure is reported at the test's line. Helpers
// take it as a last parameter defaulted to {__builtin_FILE(), __builtin_LINE()}, which the
// compiler fills in at the call (std::source_location is missing in Clang 14 with GCC 12's
// library; these built-ins work in both compilers).
struct CallSite {
  const char* file;
  int line;
};

// The one widget of type T with object name `name` anywhere below `root`, as the
// windows name their controls. None, or more than one, fails the test at the
// calling line and throws WidgetNotFound.
template <typename T>
T* FindWidget(const QWidget& root, const QString& name,
              CallSite where = {__builtin_FILE(), __builtin_LINE()}) {
  static_assert(std::is_base_of_v<QWidget, T>, "FindWidget finds widgets");
  const QList<T*> found = root.findChildren<T*>(name);
  if (found.size() == 1) return found.front();

  std::string wanted = std::string(T::staticMetaObject.className()) + " named \"" +
                       name.toStdString() + "\" below " + root.metaObject()->className();
  if (!root.objectName().isEmpty()) wanted += " \"" + root.objectName().toStdString() + "\"";
  std::string message;
  if (found.isEmpty()) {
    message = "no " + wanted;
    // A control of that name but of another type is the likelier mistake.
    for (const QObject* other : root.findChildren<QObject*>(name)) {
      message += std::string("; there is a ") + other->metaObject()->className();
    }
  } else {
    message = std::to_string(found.size()) + " of " + wanted + "; the name must be unique there";
  }
  ADD_FAILURE_AT(where.file, where.line) << message;
  throw WidgetNotFound(message);
}

}  // namespace bz::app::test
