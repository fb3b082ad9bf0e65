/*
 * Builds the path of the current match's screenshot and hands it to the platform. A press goes
 * through ScreenshotPath to ShareImage, which on Android builds and starts a share intent through
 * JNI and elsewhere opens the path with the system.
 */
#include "hud/share_button.h"

#include <fmt/format.h>

#include "platform/ui/button.h"
#include "shared/settings_keys.h"

#if defined(__ANDROID__)
#include <SDL.h>
#include <jni.h>
#endif

namespace lf {

std::string ShareButton::ScreenshotPath(World& w) {
    // Match number 7 gives "Game7.png" in the settings folder; the number is read at each call, so
    // the path follows the current match.
    return fmt::format("{}/Game{}.png", w.settings.folder().string(),
                       w.settings.GetInt(settings_key::kMatchNumber));
}

void ShareButton::SharePressed() { ShareImage(ScreenshotPath(world())); }

void ShareButton::EnableButton() {
    // Without a Button on the object this does nothing.
    if (auto* button = gameObject().GetComponent<Button>()) button->interactable = true;
}

#if defined(__ANDROID__)
// The share sheet through JNI: an ACTION_SEND intent of type "image/jpeg" whose stream extra is
// the file's URI, wrapped in a chooser titled "Share Via" and started on the current activity.
namespace {
// Each Java call needs a class, a member id and a descriptor. The descriptor must match the Java
// signature exactly, return type included, or the id is not found.
void ShareOnAndroid(World& w, const std::string& imageFileName) {
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    // Java can be reached only with both the environment and the activity, so otherwise the
    // request is dropped silently.
    if (env == nullptr || activity == nullptr) return;
    jclass intentClass = env->FindClass("android/content/Intent");
    jmethodID intentInit = env->GetMethodID(intentClass, "<init>", "()V");
    jobject intent = env->NewObject(intentClass, intentInit);
    jfieldID actionSendField = env->GetStaticFieldID(intentClass, "ACTION_SEND", "Ljava/lang/String;");
    auto actionSend = static_cast<jstring>(env->GetStaticObjectField(intentClass, actionSendField));
    // The intent's setters return the same intent, so their results can be ignored.
    env->CallObjectMethod(intent, env->GetMethodID(intentClass, "setAction",
                                                   "(Ljava/lang/String;)Landroid/content/Intent;"),
                          actionSend);
    jstring type = env->NewStringUTF("image/jpeg");
    env->CallObjectMethod(intent, env->GetMethodID(intentClass, "setType",
                                                   "(Ljava/lang/String;)Landroid/content/Intent;"),
                          type);
    jclass fileClass = env->FindClass("java/io/File");
    jstring path = env->NewStringUTF(imageFileName.c_str());
    jobject file = env->NewObject(fileClass, env->GetMethodID(fileClass, "<init>", "(Ljava/lang/String;)V"), path);
    jclass uriClass = env->FindClass("android/net/Uri");
    // The stream extra takes a URI and not a path, hence the steps from string to File to Uri.
    jobject uri = env->CallStaticObjectMethod(
        uriClass, env->GetStaticMethodID(uriClass, "fromFile", "(Ljava/io/File;)Landroid/net/Uri;"), file);
    // The answer only goes to the log; the share goes ahead either way.
    const bool exists = env->CallBooleanMethod(file, env->GetMethodID(fileClass, "exists", "()Z"));
    w.log.Debug(exists ? "File exist : True" : "File exist : False");
    jfieldID extraStreamField = env->GetStaticFieldID(intentClass, "EXTRA_STREAM", "Ljava/lang/String;");
    auto extraStream = static_cast<jstring>(env->GetStaticObjectField(intentClass, extraStreamField));
    // putExtra has many overloads; this descriptor selects the one taking a Parcelable, which Uri
    // implements.
    env->CallObjectMethod(intent, env->GetMethodID(intentClass, "putExtra",
                                                   "(Ljava/lang/String;Landroid/os/Parcelable;)Landroid/content/Intent;"),
                          extraStream, uri);
    jstring title = env->NewStringUTF("Share Via");
    // The title parameter is a CharSequence, which a Java String implements, so the string is
    // passed as it is.
    jobject chooser = env->CallStaticObjectMethod(
        intentClass,
        env->GetStaticMethodID(intentClass, "createChooser",
                               "(Landroid/content/Intent;Ljava/lang/CharSequence;)Landroid/content/Intent;"),
        intent, title);
    // The method is looked up on the activity's own class, and the lookup also finds inherited
    // methods such as startActivity.
    jclass activityClass = env->GetObjectClass(activity);
    env->CallVoidMethod(activity, env->GetMethodID(activityClass, "startActivity", "(Landroid/content/Intent;)V"),
                        chooser);
    // SDL returns the activity as a local reference that the caller has to delete.
    env->DeleteLocalRef(activity);
}
}  // namespace
#endif

void ShareButton::ShareImage(const std::string& imageFileName) {
#if defined(__ANDROID__)
    ShareOnAndroid(world(), imageFileName);
#else
    // Desktop: the system's image viewer (OpenURL refuses anything but an existing file here).
    world().app.OpenURL(imageFileName);
#endif
}

}  // namespace lf
