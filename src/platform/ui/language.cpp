#include "platform/ui/language.h"

#include <algorithm>

#include "platform/ui/control.h"

namespace ui {

LanguageDispatcher& LanguageDispatcher::main() {
    static LanguageDispatcher* d = new LanguageDispatcher;
    return *d;
}

void LanguageDispatcher::setLanguage(int language) {
    language_ = (language >= Portuguese && language <= English) ? language : Portuguese;
    auto list = translators_;
    for (auto& t : list)
        if (t) t->apply();
}

const QString& Texts::in(int language) const {
    switch (language) {
    case LanguageDispatcher::Spanish: return es;
    case LanguageDispatcher::English: return en;
    default: return pt;
    }
}

Translator::Translator(QObject* owner, const QString& name, LanguageDispatcher& dispatcher)
    : QObject(owner), owner_(owner), dispatcher_(&dispatcher) {
    setObjectName(name);
    dispatcher.translators_.push_back(this);
}

Translator::~Translator() {
    if (dispatcher_) {
        auto& v = dispatcher_->translators_;
        v.erase(std::remove_if(v.begin(), v.end(), [this](const QPointer<Translator>& t) { return !t || t == this; }),
                v.end());
    }
}

void Translator::addCaption(const QString& component, Texts texts) { captions_[component] = std::move(texts); }
void Translator::addString(const QString& key, Texts texts) { strings_[key] = std::move(texts); }

QString Translator::string(const QString& key) const {
    auto it = strings_.find(key);
    return it == strings_.end() ? QString() : it->second.in(language());
}

void Translator::apply() {
    if (!owner_) return;
    const int lang = language();
    for (const auto& [name, texts] : captions_) {
        for (QObject* o : owner_->findChildren<QObject*>(name)) setCaption(o, texts.in(lang));
    }
}

}  // namespace ui
