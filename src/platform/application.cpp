#include "platform/application.h"

#include <filesystem>
#include <string>

#include "platform/log.h"

#if defined(__ANDROID__)
#include <SDL.h>
#include <jni.h>
#endif

namespace lf {

namespace {
bool IsWebAddress(std::string_view t) {
    return t.starts_with("https://") || t.starts_with("http://");
}
// Rejects ASCII control characters, including newline and DEL. The cast matters where char is
// signed: UTF-8 bytes from 0x80 up would otherwise be negative, fall below 0x20 and be refused.
bool IsSafeAddressText(std::string_view t) {
    for (char c : t)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}
}  // namespace

// The quit request is set on each call, but a later sentence is neither stored nor logged. Pass a
// non-empty sentence, because failed() is worked out from the stored text.
void Application::Fail(std::string_view sentence) {
    quitRequested_ = true;
    if (!failure_.empty()) return;  // the first cause is the one reported
    failure_ = sentence;
    log_.Error(failure_);
}

bool Application::OpenURL(std::string_view target) {
    std::string what(target);
    // The text check comes first and covers both kinds of target, so a refused string never
    // reaches the file system.
    bool allowed = IsSafeAddressText(target);
    if (allowed && !IsWebAddress(target)) {
        std::error_code ec;
        const std::filesystem::path p(what);
        // The error_code overload reports a file that cannot be examined as false instead of
        // throwing, so it ends up in the refusal below.
        allowed = p.is_absolute() && std::filesystem::is_regular_file(p, ec);
        if (allowed) what = "file://" + p.string();
    }
    if (!allowed) {
        log_.Error("Refused to open \"" + std::string(target) +
                   "\": only http(s) addresses and existing files can be opened.");
        return false;
    }
    if (shell_ == nullptr || !shell_->Open(what)) {
        log_.Error("Could not open " + what + ".");
        return false;
    }
    return true;
}

bool Application::OpenFolder(const std::string& folder) {
    std::error_code ec;
    const std::filesystem::path p(folder);
    // A regular file fails here even though OpenURL would take it, since only directories pass. An
    // empty string fails too, as it is not an absolute path.
    if (!IsSafeAddressText(folder) || !p.is_absolute() || !std::filesystem::is_directory(p, ec)) {
        log_.Error("Refused to open \"" + folder + "\": only an existing folder can be shown.");
        return false;
    }
    const std::string what = "file://" + p.string();
    if (shell_ == nullptr || !shell_->Open(what)) {
        log_.Error("Could not open " + what + ".");
        return false;
    }
    return true;
}

#if defined(__ANDROID__)
// The share sheet through JNI: an ACTION_SEND intent of type "image/jpeg" whose stream extra is
// the file's URI, wrapped in a chooser titled "Share Via" and started on the current activity.
namespace {
void ShareOnAndroid(Log& log, const std::string& imageFileName) {
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    // Without a JNI environment or an activity nothing is shared and nothing is logged.
    if (env == nullptr || activity == nullptr) return;
    jclass intentClass = env->FindClass("android/content/Intent");
    jmethodID intentInit = env->GetMethodID(intentClass, "<init>", "()V");
    jobject intent = env->NewObject(intentClass, intentInit);
    jfieldID actionSendField = env->GetStaticFieldID(intentClass, "ACTION_SEND", "Ljava/lang/String;");
    auto actionSend = static_cast<jstring>(env->GetStaticObjectField(intentClass, actionSendField));
    env->CallObjectMethod(
        intent, env->GetMethodID(intentClass, "setAction", "(Ljava/lang/String;)Landroid/content/Intent;"), actionSend);
    jstring type = env->NewStringUTF("image/jpeg");
    env->CallObjectMethod(
        intent, env->GetMethodID(intentClass, "setType", "(Ljava/lang/String;)Landroid/content/Intent;"), type);
    jclass fileClass = env->FindClass("java/io/File");
    jstring path = env->NewStringUTF(imageFileName.c_str());
    jobject file = env->NewObject(fileClass, env->GetMethodID(fileClass, "<init>", "(Ljava/lang/String;)V"), path);
    jclass uriClass = env->FindClass("android/net/Uri");
    jobject uri = env->CallStaticObjectMethod(
        uriClass, env->GetStaticMethodID(uriClass, "fromFile", "(Ljava/io/File;)Landroid/net/Uri;"), file);
    // The result only feeds the debug line; the chooser is started either way.
    const bool exists = env->CallBooleanMethod(file, env->GetMethodID(fileClass, "exists", "()Z"));
    log.Debug(exists ? "File exist : True" : "File exist : False");
    jfieldID extraStreamField = env->GetStaticFieldID(intentClass, "EXTRA_STREAM", "Ljava/lang/String;");
    auto extraStream = static_cast<jstring>(env->GetStaticObjectField(intentClass, extraStreamField));
    env->CallObjectMethod(intent,
                          env->GetMethodID(intentClass, "putExtra",
                                           "(Ljava/lang/String;Landroid/os/Parcelable;)Landroid/content/Intent;"),
                          extraStream, uri);
    jstring title = env->NewStringUTF("Share Via");
    jobject chooser = env->CallStaticObjectMethod(
        intentClass,
        env->GetStaticMethodID(intentClass, "createChooser",
                               "(Landroid/content/Intent;Ljava/lang/CharSequence;)Landroid/content/Intent;"),
        intent, title);
    jclass activityClass = env->GetObjectClass(activity);
    env->CallVoidMethod(activity, env->GetMethodID(activityClass, "startActivity", "(Landroid/content/Intent;)V"),
                        chooser);
    // SDL returns the activity as a new local reference that the caller has to release.
    env->DeleteLocalRef(activity);
}
}  // namespace
#endif

void Application::ShareImage(const std::string& imageFileName) {
#if defined(__ANDROID__)
    ShareOnAndroid(log_, imageFileName);
#else
    // Desktop: the system's image viewer (OpenURL refuses anything but an existing file here).
    OpenURL(imageFileName);
#endif
}

}  // namespace lf
