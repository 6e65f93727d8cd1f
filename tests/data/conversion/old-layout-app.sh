#!/bin/sh
#main part

LINK=""
LINK+="$1"

pgrepResult=$(pgrep -f "$PWD/Old Mail".app/Contents/MacOS/Google\ Chrome)
if [[ ${#pgrepResult} -ne 0 && ${#LINK} -eq 0 ]]; then
    osascript -e 'tell application "System Events"' -e 'set frontmost of the first process whose unix id is '"$pgrepResult"' to true' -e 'end tell'
    exit
fi

function setup {
    PWD="$1"
    sh ./createEngine.sh "Old Mail" "$PWD" "/home/tester/.local/share/Tessavine/Browsers/Google Chrome.app" "Google Chrome" "Chrome" "Google Chrome Framework.framework"
}

DIR=$(dirname "$0");
 cd "$DIR";
cd ..;
cd Resources;

setup "$PWD"
ARGS="$1"

FILE=/home/tester/.local/share/Tessavine/tracker.plist
if test -f "$FILE"; then
plutil -replace 0F8C3A52-6B1D-4E2F-9A7C-1D2E3F4A5B6C.lastActivity -string "$(date +'%Y-%m-%d %l:%M:%S %p')" /home/tester/.local/share/Tessavine/tracker.plist
plutil -replace 0F8C3A52-6B1D-4E2F-9A7C-1D2E3F4A5B6C.appPath -string "$(dirname "$(dirname "$PWD")")" /home/tester/.local/share/Tessavine/tracker.plist
fi

open -a "$PWD"/TessavineHelper.app --args "Old Mail" "Google Chrome"

launchArray[0]="$PWD/Old Mail.app/Contents/MacOS/Google Chrome"
launchArray[1]="--args"
launchArray[2]="--no-sandbox"
launchArray[3]="--test-type"
launchArray[4]="--app="https://mail.example.com/""
launchArray[5]="--user-data-dir=./../Profile"
launchArray[6]="--load-extension=./../Resources/Tessavine_Extension"
if [ ${#LINK} -ne 0 ]; then
    launchArray[4]="--app=$LINK"
fi
exec "${launchArray[0]}" "${launchArray[1]}" "${launchArray[2]}" "${launchArray[3]}" "${launchArray[4]}" "${launchArray[5]}" "${launchArray[6]}" >/dev/null 2>&1
