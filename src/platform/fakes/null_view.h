#pragma once

#include <optional>
#include <string>

#include "platform/main_view.h"

namespace corvane::platform::fakes {

// A view that takes every call and shows nothing: for benchmarks, where the figure is the
// core's own cost. Boxes answer with their first button; dialogs are cancelled.
class NullView : public MainView {
 public:
  void SetOperationLine(const std::string&) override {}
  MessageAnswer ShowMessage(const MessageRequest&) override { return MessageAnswer::Ok; }
  void ProgressStart(int) override {}
  void ProgressStep(int, int) override {}
  void ProgressFinish(bool) override {}
  void SetSpinner(const std::string&) override {}
  void HideSpinner() override {}
  void SetPassNumber(const std::string&) override {}
  void SetPortLabel(const std::string&) override {}
  void SetDeviceLabel(const std::string&, DeviceLabelColour) override {}
  void SetSysInformation(const std::string&) override {}
  void SetDumpText(const std::string&) override {}
  void SetSysInformationTip(const std::string&) override {}
  void AddLogNote(const std::string&) override {}
  std::optional<std::string> AskText(const std::string&, const std::string&,
                                     const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> AskOpenFileName(const std::string&, const std::string&) override {
    return std::nullopt;
  }
};

}  // namespace corvane::platform::fakes
