#pragma once
// The language dispatcher (1 Portuguese, 2 Spanish, 3 English) and the per-screen translators
// attached to it. A translator holds the captions it switches, by component name, and texts
// by key (IDS_0, IDS_1, ...); every other text of a screen stays Portuguese.
#include <QObject>
#include <QPointer>
#include <QString>
#include <map>

namespace ui {

class LanguageDispatcher : public QObject {
public:
    enum Language { Portuguese = 1, Spanish = 2, English = 3 };
    // The dispatcher the library's data module holds.
    static LanguageDispatcher& main();

    int language() const { return language_; }
    // A value outside 1..3 means Portuguese.
    void setLanguage(int language);

private:
    friend class Translator;
    int language_ = Portuguese;
    std::vector<QPointer<class Translator>> translators_;
};

struct Texts {
    QString pt, es, en;
    const QString& in(int language) const;
};

class Translator : public QObject {
public:
    // Switches the captions of the components found by name below `owner` (a screen).
    Translator(QObject* owner, const QString& name, LanguageDispatcher& dispatcher = LanguageDispatcher::main());
    ~Translator() override;

    void addCaption(const QString& component, Texts texts);
    void addString(const QString& key, Texts texts);
    // The text of a key in the dispatcher's language ("" for an unknown key).
    QString string(const QString& key) const;
    int language() const { return dispatcher_ ? dispatcher_->language() : LanguageDispatcher::Portuguese; }
    // Applies the current language to the components.
    void apply();

private:
    QPointer<QObject> owner_;
    QPointer<LanguageDispatcher> dispatcher_;
    std::map<QString, Texts> captions_;
    std::map<QString, Texts> strings_;
};

}  // namespace ui
