// A pointer and a keyboard for a wlroots compositor that has no input devices of its own (a
// headless sway): commands come one a line on standard input, and each is answered with "ok" once
// the compositor has handled it (or "error …"), so a caller can wait for its effect.
//   move X Y W H     absolute motion to (X, Y) of a layout W x H
//   press [BUTTON] / release [BUTTON] / click [BUTTON]   (272 left, 273 right: linux/input-event-codes.h)
//   key KEYSYM       press and release, e.g. "key Escape" (with a full "us" keymap of its own: wtype
//                    sends one with only the keys it types, and Xwayland then lacks the others)
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "virtual-keyboard-unstable-v1-client.h"
#include "wlr-virtual-pointer-unstable-v1-client.h"

static struct wl_seat *seat;
static struct zwlr_virtual_pointer_manager_v1 *pointerManager;
static struct zwp_virtual_keyboard_manager_v1 *keyboardManager;

static void announced(void *data, struct wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    (void)data;
    (void)version;
    if (!strcmp(interface, wl_seat_interface.name) && !seat)
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (!strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name))
        pointerManager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    else if (!strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name))
        keyboardManager = wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1);
}

static void withdrawn(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registryListener = { announced, withdrawn };

static uint32_t milliseconds(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint32_t)(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

/// The keymap as a file the compositor can map; -1 when it cannot be made.
static int keymapFile(struct xkb_keymap *keymap, uint32_t *size)
{
    char *text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    if (!text)
        return -1;
    *size = (uint32_t)strlen(text) + 1;
    int fd = memfd_create("keymap", MFD_CLOEXEC);
    if (fd >= 0 && write(fd, text, *size) != (ssize_t)*size) {
        close(fd);
        fd = -1;
    }
    free(text);
    return fd;
}

/// The evdev code of the first key that gives `symbol` without modifiers; 0 when none does.
static uint32_t keyFor(struct xkb_keymap *keymap, xkb_keysym_t symbol)
{
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap); ++code) {
        const xkb_keysym_t *symbols;
        const int count = xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &symbols);
        for (int i = 0; i < count; ++i) {
            if (symbols[i] == symbol)
                return code - 8;
        }
    }
    return 0;
}

int main(void)
{
    struct wl_display *display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "virtual-input: no Wayland display\n");
        return 1;
    }
    wl_registry_add_listener(wl_display_get_registry(display), &registryListener, NULL);
    wl_display_roundtrip(display);
    if (!seat || !pointerManager || !keyboardManager) {
        fprintf(stderr, "virtual-input: the compositor offers no virtual pointer or keyboard\n");
        return 1;
    }
    struct zwlr_virtual_pointer_v1 *pointer
        = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointerManager, seat);
    struct xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const struct xkb_rule_names names = { "evdev", "pc105", "us", "", "" };
    struct xkb_keymap *keymap = context ? xkb_keymap_new_from_names(context, &names, 0) : NULL;
    uint32_t size = 0;
    const int fd = keymap ? keymapFile(keymap, &size) : -1;
    if (fd < 0) {
        fprintf(stderr, "virtual-input: no keymap\n");
        return 1;
    }
    struct zwp_virtual_keyboard_v1 *keyboard
        = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboardManager, seat);
    zwp_virtual_keyboard_v1_keymap(keyboard, XKB_KEYMAP_FORMAT_TEXT_V1, fd, size);
    close(fd);
    wl_display_roundtrip(display);

    setvbuf(stdout, NULL, _IOLBF, 0);
    char line[256];
    while (fgets(line, sizeof line, stdin)) {
        char command[16] = "";
        char name[128] = "";
        unsigned x, y, width, height;
        unsigned button = 272;
        const char *answer = "ok";
        sscanf(line, "%15s", command);
        const int press = !strcmp(command, "press") || !strcmp(command, "click");
        const int release = !strcmp(command, "release") || !strcmp(command, "click");
        if (!strcmp(command, "move") && sscanf(line, "move %u %u %u %u", &x, &y, &width, &height) == 4) {
            zwlr_virtual_pointer_v1_motion_absolute(pointer, milliseconds(), x, y, width, height);
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if (press || release) {
            sscanf(line + strlen(command), "%u", &button);
            if (press) {
                zwlr_virtual_pointer_v1_button(pointer, milliseconds(), button, WL_POINTER_BUTTON_STATE_PRESSED);
                zwlr_virtual_pointer_v1_frame(pointer);
            }
            if (press && release)
                wl_display_roundtrip(display); // the press arrives on its own, as a person's does
            if (release) {
                zwlr_virtual_pointer_v1_button(pointer, milliseconds(), button, WL_POINTER_BUTTON_STATE_RELEASED);
                zwlr_virtual_pointer_v1_frame(pointer);
            }
        } else if (!strcmp(command, "key") && sscanf(line, "key %127s", name) == 1) {
            const uint32_t key = keyFor(keymap, xkb_keysym_from_name(name, XKB_KEYSYM_NO_FLAGS));
            if (key) {
                zwp_virtual_keyboard_v1_key(keyboard, milliseconds(), key, WL_KEYBOARD_KEY_STATE_PRESSED);
                wl_display_roundtrip(display);
                zwp_virtual_keyboard_v1_key(keyboard, milliseconds(), key, WL_KEYBOARD_KEY_STATE_RELEASED);
            } else {
                answer = "error: no such key";
            }
        } else {
            answer = "error: unknown command";
        }
        if (wl_display_roundtrip(display) < 0) {
            fprintf(stderr, "virtual-input: the compositor went away\n");
            return 1;
        }
        printf("%s\n", answer);
    }
    zwp_virtual_keyboard_v1_destroy(keyboard);
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return 0;
}
