#include "web/page.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

// Each call goes to the page's object Module.page (web/page.js).
// clang-format off
EM_JS(void, pageWrite, (const char* bytes, int size), {
  Module.page.write(HEAPU8.slice(bytes, bytes + size));
});
EM_JS(char*, pageTakeInput, (), {
  return allocateUTF8(Module.page.takeInput());
});
EM_ASYNC_JS(void, pageWaitForInput, (int timeout), {
  await Module.page.waitForInput(timeout < 0 ? null : timeout);
});
EM_JS(void, pageDiscardInput, (), { Module.page.discardInput(); });
EM_JS(int, pageTakeBreak, (), { return Module.page.takeBreak() ? 1 : 0; });
EM_JS(void, pagePlayTone, (int delay), { Module.page.playTone(delay); });
EM_JS(char*, pagePrint, (const char* title, const char* text), {
  return allocateUTF8(Module.page.print(UTF8ToString(title), UTF8ToString(text)));
});
EM_JS(void, pageShowCause, (const char* cause), { Module.page.showCause(UTF8ToString(cause)); });
// clang-format on

namespace parchmentwardenry::page {

namespace {

// A string the page made, in the module's memory.
std::string taken(char* made) {
  const std::unique_ptr<char, decltype(&std::free)> owned(made, &std::free);
  return std::string(made);
}

}  // namespace

void write(std::string_view bytes) {
  pageWrite(bytes.data(), static_cast<int>(bytes.size()));
}

// The page hands the typed text as a JavaScript string, which arrives in UTF-8, as a terminal's
// keys do.
std::string takeInput() {
  return taken(pageTakeInput());
}

void waitForInput(std::optional<std::chrono::milliseconds> timeout) {
  pageWaitForInput(timeout ? static_cast<int>(timeout->count()) : -1);
}

void discardInput() {
  pageDiscardInput();
}

bool takeBreak() {
  return pageTakeBreak() != 0;
}

void playTone(std::chrono::milliseconds delay) {
  pagePlayTone(static_cast<int>(delay.count()));
}

PrintOutcome print(std::string_view title, std::string_view text) {
  std::string cause = taken(pagePrint(std::string(title).c_str(), std::string(text).c_str()));
  return {cause.empty(), std::move(cause)};
}

void showCause(std::string_view cause) {
  pageShowCause(std::string(cause).c_str());
}

}  // namespace parchmentwardenry::page
