#pragma once
// Sets (or, with nullptr, removes) an environment variable for the life of the guard.
#include <QByteArray>
#include <QtGlobal>

class EnvGuard {
public:
    EnvGuard(const char* name, const char* value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        if (value) qputenv(name, value);
        else qunsetenv(name);
    }
    ~EnvGuard() {
        if (had_) qputenv(name_, old_);
        else qunsetenv(name_);
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};
