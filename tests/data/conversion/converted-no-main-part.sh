#!/bin/sh

LINK=""
LINK+="$1"

function setup {
    PWD="$1"
sh ./createEngine.sh "Renamed App" "$PWD" "/home/tester/.local/share/Tessavine/Browsers/Google Chrome.app" "Google Chrome" "Chrome" "Google Chrome Framework.framework"
}

DIR=$(dirname "$0");
 cd "$DIR";
cd ..;
cd Resources;

setup "$PWD"
ARGS="$1"



launchArray[0]="$PWD/Old Mail.app/Contents/MacOS/Google Chrome"
launchArray[1]="--args"
FILE=/home/tester/.local/share/Tessavine/tracker.plist
if test -f "$FILE"; then
plutil -replace 0F8C3A52-6B1D-4E2F-9A7C-1D2E3F4A5B6C.lastActivity -string "$(date +'%Y-%m-%d %l:%M:%S %p')" /home/tester/.local/share/Tessavine/tracker.plist
plutil -replace 0F8C3A52-6B1D-4E2F-9A7C-1D2E3F4A5B6C.appPath -string "$(dirname "$(dirname "$PWD")")" /home/tester/.local/share/Tessavine/tracker.plist
fi
NEEDTAB=0
TABS="https://new.example.com/start?x=1"
HOMEPAGE="https://new.example.com/start?x=1"
launchArray[0]="$PWD/Renamed App.app/Contents/MacOS/Google Chrome"
launchArray[1]="--args"
launchArray[2]="--no-sandbox"
launchArray[3]="--test-type"
launchArray[4]="--app=https://new.example.com/start?x=1"
launchArray[5]="--user-data-dir=./../Profile"
launchArray[6]="--load-extension=./../Resources/Tessavine_Extension"
if [ ${#LINK} -ne 0 ]; then
    launchArray[4]="--app=$LINK"
fi
exec "${launchArray[0]}" "${launchArray[1]}" "${launchArray[2]}" "${launchArray[3]}" "${launchArray[4]}" "${launchArray[5]}" "${launchArray[6]}" >/dev/null 2>&1 



