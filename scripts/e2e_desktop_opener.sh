#!/usr/bin/env bash
# End-to-end run of the desktop's opener under a private X display with
# openbox (a generic desktop, where "xdg-open" runs the chosen program in its
# foreground). A profile with targets is opened and its target list and rebar
# workbooks are written; each is handed to the desktop through the real
# "xdg-open". With no program for ".xlsx" (and no browser to fall back to)
# the launcher exits 3 and each workbook's notice 111 names it, also when the
# launcher takes longer than the watch to give up (mode "slow": the real
# launcher started late); with a program (a private desktop entry whose
# command notes the file it gets) both are handed over and nothing is said. Screenshots go to E2E_SHOTS
# (default build/screenshots/) as desktop-opener-SIZE-*.png; E2E_SIZE picks
# one screen size, by default the run is made at 1920x1080 and 1366x768.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${E2E_SHOTS:-$root/build/screenshots}
driver=$root/build/e2e_desktop_opener_driver
command -v xdg-open >/dev/null || { echo "no xdg-open: scripts/install-deps.sh test installs xdg-utils" >&2; exit 1; }

. "$root/scripts/e2e_common.sh"
cat > "$driver.cpp" <<'CPP'
#include "core/Target.h"
#include "document/GRDView.h"
#include "platform/Desktop.h"
#include "platform/Prompt.h"
#include "reports/ReportOptions.h"
#include "support/ProfileWriter.h"
#include "tools/DriverSupport.h"

#include <QApplication>
#include <QFileInfo>

using namespace driver;

// usage: driver WORKDIR SHOTDIR TAG
// Writes the target list and the rebar workbook of a generated profile and
// hands them to the desktop; prints the desktop's answers and the notices.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString work;
    if (!setUp(argc, argv, &work) || argc < 4)
        return 2;
    const QString tag = QString::fromLocal8Bit(argv[3]);
    const QString grd = work + QStringLiteral("/A.grd");
    ProfileWriter w(512, 1000);
    w.header().setPegRange(0, 0.f, 0, 100.f, 10);
    w.noise(400, 7).wavelet(0.07);
    w.reflector({40, 0, 12000});
    for (int a = 100; a < 1000; a += 200)
        w.diffractor({double(a), 200.0, 10000});
    if (!w.write(grd))
        return 1;
    GRDView doc;
    doc.showMaximized();
    doc.openFiles({QFileInfo(grd)}, QStringLiteral("A"));
    doc.fillAllView();
    for (int s = 100; s < 1000; s += 200) {
        auto *t = new Target;
        t->setPos(s, 200);
        t->setTypeName(QStringLiteral("钢筋"));
        doc.appendTarget(t, 0);
    }

    // The desktop's own opener, watched: each verdict is printed.
    int answers = 0;
    desktop::setLateOpener([&answers](const QString &path, desktop::Answer answer) {
        desktop::desktopOpener()(path, [&answers, path, answer](desktop::Verdict v) {
            if (v != desktop::Verdict::Running)
                ++answers;
            print(QStringLiteral("answer: ") + QFileInfo(path).fileName()
                  + (v == desktop::Verdict::Taken     ? QStringLiteral(" taken")
                     : v == desktop::Verdict::Refused ? QStringLiteral(" refused")
                                                      : QStringLiteral(" running")));
            answer(v);
        });
    });
    QStringList books{work + QStringLiteral("/目标 列表.xlsx"), work + QStringLiteral("/rebar.xlsx")};
    int saved = 0, boxes = 0;
    prompt::ScopedHandler handler([&](const prompt::Request &r) {
        if (r.kind == prompt::Kind::SaveFile)
            return prompt::Reply{saved < books.size(), books.value(saved++)};
        ++boxes;
        print(QStringLiteral("box: ") + r.title + QStringLiteral(" | ")
              + QString(r.text).replace(QLatin1Char('\n'), QStringLiteral(" / ")));
        return showShotAndClose(r, tag + QStringLiteral("-notice-%1.png").arg(boxes));
    });
    shot(tag + QStringLiteral("-profile.png"));

    doc.exportTargetList({QStringLiteral("A")}, TargetListOpt());
    doc.exportRPLReport({QStringLiteral("A")}, RPLOpt());
    for (const QString &b : books)
        print(QStringLiteral("written: ") + QFileInfo(b).fileName() + QStringLiteral(" %1").arg(QFileInfo(b).size() > 0));
    // Every launcher ends (however long it takes), and the notice a refusal
    // brings follows it.
    for (int t = 0; t < 60000 && answers < books.size(); t += 100)
        pause(100);
    pause(desktop::kLaunchWindowMs + 500);
    print(QStringLiteral("answers: %1").arg(answers));
    print(QStringLiteral("boxes: %1").arg(boxes));
    shot(tag + QStringLiteral("-after.png"));
    print(QStringLiteral("done"));
    return 0;
}
CPP
build_fixture_driver "$driver.cpp" "$driver"

# Browsers the launcher falls back to: with one installed, a name that is
# none stands in for the missing browser of the desktop under test.
browser=()
for b in x-www-browser firefox iceweasel seamonkey mozilla epiphany konqueror chromium chromium-browser \
    google-chrome www-browser links2 elinks links lynx w3m; do
    if command -v "$b" >/dev/null; then browser=(BROWSER=mirdale-no-browser); break; fi
done

for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    for mode in none slow viewer; do
        work=$(mktemp -d)
        tag=desktop-opener-${size%x*}-$mode
        mkdir -p "$shots" "$work/home" "$work/data/applications" "$work/config" "$work/runtime"
        chmod 700 "$work/runtime"
        path=$PATH
        if [ $mode = slow ]; then
            # The real launcher, started after longer than the watch.
            mkdir "$work/bin"
            printf '#!/bin/sh\nsleep %s\nexec %s "$@"\n' $(( $(grep -o 'kLaunchWindowMs = [0-9]*' \
                "$root/platform/Desktop.h" | grep -o '[0-9]*$') / 1000 + 3 )) "$(command -v xdg-open)" > "$work/bin/xdg-open"
            chmod +x "$work/bin/xdg-open"
            path=$work/bin:$PATH
        fi
        if [ $mode = viewer ]; then
            printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> %s/handed\n' "$work" > "$work/viewer.sh"
            chmod +x "$work/viewer.sh"
            type=application/vnd.openxmlformats-officedocument.spreadsheetml.sheet
            printf '[Desktop Entry]\nType=Application\nName=Viewer\nExec=%s/viewer.sh %%f\nMimeType=%s;\n' \
                "$work" "$type" > "$work/data/applications/mirdale-viewer.desktop"
            printf '[Default Applications]\n%s=mirdale-viewer.desktop\n' "$type" > "$work/config/mimeapps.list"
        fi
        # A generic desktop (openbox keeps the system's settings): the program
        # runs with no desktop named and settings and programs of its own.
        QT_QPA_PLATFORM=xcb XSHOT_SIZE=$size run_under_xshot "$shots/$tag-end.png" 40 "${under_openbox[@]}" \
            env -u XDG_CURRENT_DESKTOP -u XDG_SESSION_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION \
            -u GNOME_DESKTOP_SESSION_ID -u MATE_DESKTOP_SESSION_ID -u BROWSER "${browser[@]}" PATH="$path" \
            HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_DATA_DIRS="$work/data" \
            XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
            MAILCAPS="$work/mailcap" "$driver" "$work" "$shots" "$tag"
        cat "$log"
        grep -q "^done" "$log"
        grep -qx "written: 目标 列表.xlsx 1" "$log"
        grep -qx "written: rebar.xlsx 1" "$log"
        grep -qx "answers: 2" "$log"
        if [ $mode != viewer ]; then
            grep -qx "answer: 目标 列表.xlsx refused" "$log"
            grep -qx "answer: rebar.xlsx refused" "$log"
            grep -qx "box: 提示 | 未能启动打开报告的程序！- 111 / 已写入的报告: $work/目标 列表.xlsx" "$log"
            grep -qx "box: 提示 | 未能启动打开报告的程序！- 111 / 已写入的报告: $work/rebar.xlsx" "$log"
            grep -qx "boxes: 2" "$log"
            if [ $mode = slow ]; then
                grep -qx "answer: 目标 列表.xlsx running" "$log"
                grep -qx "answer: rebar.xlsx running" "$log"
            fi
        else
            grep -qx "answer: 目标 列表.xlsx taken" "$log"
            grep -qx "answer: rebar.xlsx taken" "$log"
            grep -qx "boxes: 0" "$log"
            # The launchers run side by side: the viewer may take them in either order.
            [ "$(sort "$work/handed")" = "$(printf '%s\n' "$work/rebar.xlsx" "$work/目标 列表.xlsx" | sort)" ]
        fi
        rm -rf "$work"
    done
done
echo "desktop opener: 111 names each workbook no program took (see $shots/desktop-opener-*)"
