#include "RuntimeError.h"

#include <cstdio>
#include <cstdlib>
#ifdef _WIN32
#include <windows.h>
#endif

namespace rt {
namespace {

void showReport(int, const Text& message) {
#ifdef _WIN32
  MessageBoxW(nullptr, message.c_str(), nullptr, MB_OK | MB_ICONERROR | MB_TASKMODAL);
#else
  // Without a desktop the report goes to the error stream, UTF-8 encoded.
  std::string out;
  for (wchar_t ch : message) {
    auto cp = uint32_t(ch);
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xC0 | cp >> 6), out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xE0 | cp >> 12), out += char(0x80 | ((cp >> 6) & 0x3F)),
          out += char(0x80 | (cp & 0x3F));
    }
  }
  std::fputs(out.c_str(), stderr);
#endif
}

FatalSink& sink() {
  static FatalSink s = showReport;
  return s;
}

}  // namespace

const Text& RuntimeErrorText(int code) {
  static const Text table[] = {
      L"",
      L"数组成员引用下标超出定义范围",
      L"未得到所需要的数值型数据",
      L"引用数组成员时维数不为1且不等于该数组目前所具有的维数",
      L"数组成员引用下标必须大于等于1",
      L"数据或数组类型不匹配",
      L"调用DLL命令后发现堆栈错误",
      L"子语句参数未返回数据或者返回了非系统基本类型或数组型数据",
      L"被比较数据只能使用等于或不等于命令比较",
      L"“多项选择”命令的索引值参数小于零或超出了所提供参数表范围",
      L"“重定义数组”命令的数组维定义参数值必须大于零或单维时大于等于零",
      L"所提供参数的数据类型不符合要求",
  };
  return code >= 1 && code <= 11 ? table[code] : table[0];
}

Text FatalErrorMessage(int code, const Text& text) {
  return L"运行时出错!\r\n\r\n错误代码：" + std::to_wstring(code) + L"\r\n\r\n错误信息：" + text +
         L"\r\n";
}

void SetFatalSink(FatalSink s) { sink() = s ? std::move(s) : FatalSink(showReport); }

void FatalError(int code, const Text& text) {
  sink()(code, FatalErrorMessage(code, text));
  // Nothing of the program's own clean-up runs: its state is not to be trusted.
  std::_Exit(-1);
}

void RaiseRuntimeError(int code) { FatalError(code, RuntimeErrorText(code)); }

}  // namespace rt
