#include "gui/common/language.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QString>
#include <QTranslator>
#include <QWidget>
#include <memory>

#include "gui/common/file_dialog_columns.h"
#include "platform/port_map.h"

namespace corvane::gui {

namespace {

constexpr const char* kOurTranslation = ":/i18n/corvane_en.qm";
// Qt's own words its Debian translation lacks (the file dialog's "Folder").
constexpr const char* kQtSupplement = ":/i18n/qtbase_supplement_zh_CN.qm";

// What the running application has installed; a child of the application, so a test's next
// application starts afresh. It also watches for Qt's file dialogs, whichever window opens them,
// to give their sizes and dates the interface's locale.
class LanguageState : public QObject {
 public:
  explicit LanguageState(QObject* application) : QObject(application) {
    application->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (auto* dialog = qobject_cast<QFileDialog*>(watched)) FitFileDialogColumns(*dialog);
    }
    return QObject::eventFilter(watched, event);
  }

  app::Language language = app::Language::Chinese;
  QTranslator* ours = nullptr;
  QTranslator* qts = nullptr;
  QTranslator* qtSupplement = nullptr;
  std::vector<std::pair<QPointer<QObject>, std::function<void()>>> followers;
};

QPointer<LanguageState> gState;

LanguageState& State() {
  if (gState.isNull()) gState = new LanguageState(QCoreApplication::instance());
  return *gState;
}

void Drop(QTranslator*& translator) {
  if (translator == nullptr) return;
  QCoreApplication::removeTranslator(translator);
  delete translator;
  translator = nullptr;
}

QTranslator* Load(LanguageState& state, const QString& file, const QString& folder = {}) {
  auto* translator = new QTranslator(&state);
  if (translator->load(file, folder) && QCoreApplication::installTranslator(translator)) {
    return translator;
  }
  delete translator;
  return nullptr;
}

}  // namespace

std::optional<std::string> LanguageOption(const std::vector<std::string>& args) {
  std::optional<std::string> found;
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--language") found = args[i + 1];
  }
  return found;
}

app::Language StartLanguage(const std::optional<std::string>& option,
                            const platform::SettingsStore& settings, const std::string& program) {
  const app::Language language =
      app::ChooseLanguage(option, app::SavedLanguage(settings, program),
                          app::MessagesLocale(platform::ProcessEnvironment));
  SetLanguage(language);
  return language;
}

void SetLanguage(app::Language language) {
  LanguageState& state = State();
  Drop(state.ours);
  Drop(state.qts);
  Drop(state.qtSupplement);
  // Qt's source words are English, so English needs no translation of its own words.
  if (language == app::Language::English) {
    state.ours = Load(state, QString::fromLatin1(kOurTranslation));
  } else {
    state.qts = Load(state, QStringLiteral("qtbase_zh_CN"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    state.qtSupplement = Load(state, QString::fromLatin1(kQtSupplement));
  }
  state.language = language;
  // Qt writes numbers, sizes and dates in the default locale: the interface's, not the system's.
  QLocale::setDefault(language == app::Language::English
                          ? QLocale(QLocale::English, QLocale::UnitedStates)
                          : QLocale(QLocale::Chinese, QLocale::China));
  // In Chinese the catalogue's sources are shown as they are, byte for byte.
  if (language == app::Language::English) {
    text::SetTranslator([](const text::Text& entry) {
      return QCoreApplication::translate(entry.context, entry.source, entry.id).toStdString();
    });
  } else {
    text::SetTranslator({});
  }
  // A copy: a follower may open something that follows the language too.
  const auto followers = state.followers;
  for (const auto& [owner, apply] : followers) {
    if (!owner.isNull()) apply();
  }
}

app::Language CurrentLanguage() {
  return State().language;
}

text::Translator TranslatorOf(app::Language language) {
  if (language == app::Language::Chinese) return {};
  // Not installed in the application: it speaks only when asked, beside the interface's own.
  static const std::shared_ptr<QTranslator> english = [] {
    auto translator = std::make_shared<QTranslator>();
    (void)translator->load(QString::fromLatin1(kOurTranslation));
    return translator;
  }();
  return [](const text::Text& entry) {
    const QString words = english->translate(entry.context, entry.source, entry.id);
    return words.isEmpty() ? std::string(entry.source) : words.toStdString();
  };
}

void FollowLanguage(QObject* owner, std::function<void()> apply) {
  apply();
  LanguageState& state = State();
  std::erase_if(state.followers, [](const auto& follower) { return follower.first.isNull(); });
  state.followers.emplace_back(owner, std::move(apply));
}

void SetTitleFollowing(QWidget* window, const text::Text& entry) {
  FollowLanguage(
      window, [window, entry] { window->setWindowTitle(QString::fromStdString(text::Tr(entry))); });
}

}  // namespace corvane::gui
