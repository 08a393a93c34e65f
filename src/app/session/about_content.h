#pragma once

#include <string>

namespace corvane::app {

// FrmAboutSoft's texts, which differ between the boot-loader program and the other two. They
// stand apart from the About window's model so that an edition can name its own without it.
struct AboutTexts {
  std::string caption;
  std::string title;        // lblTitle
  std::string description;  // lblDescription
  std::string disclaimer;   // lblDisclaimer
};
// The editions' texts (the Edition names its own), defined beside the About window's model.
const AboutTexts& ProgrammerAboutTexts();
const AboutTexts& BootLoaderAboutTexts();

// The contact notice's telephone when the settings hold none, the Edition naming its own.
inline constexpr const char* kDefaultTelephone = "+86 755 0000 1520";
inline constexpr const char* kBootLoaderDefaultTelephone = "+86 755 0000 1521";

}  // namespace corvane::app
