#!/bin/sh
#main part

LINK=""
LINK+="$1"

PWD_PATTERN=$(printf '%s' "$PWD" | sed 's/[][(){}.*+?^$|\\]/\\&/g')
pgrepResult=$(pgrep -f "$PWD_PATTERN/Chromium Notes".app/Contents/MacOS/Chromium)
pgrepResult2=$(pgrep -f "$PWD_PATTERN"/TessavineHelper.app/Contents/MacOS/TessavineHelper)
waited=0
while [[ ${#pgrepResult} -eq 0 && ${#pgrepResult2} -ne 0 && $waited -lt 60 ]]; do
    sleep 0.1
    waited=$((waited + 1))
    pgrepResult=$(pgrep -f "$PWD_PATTERN/Chromium Notes".app/Contents/MacOS/Chromium)
    pgrepResult2=$(pgrep -f "$PWD_PATTERN"/TessavineHelper.app/Contents/MacOS/TessavineHelper)
done
if [[ ${#pgrepResult} -ne 0 && ${#LINK} -eq 0 ]]; then
    osascript -e 'tell application "System Events"' -e 'set frontmost of the first process whose unix id is '"$pgrepResult"' to true' -e 'end tell'
    exit
fi


pgrepResult3=$(pgrep -f "$PWD_PATTERN"/TessavineHelper.app/Contents/MacOS/TessavineHelper)
if [[ ${#pgrepResult3} -ne 0 && ${#pgrepResult} -ne 0 && ${#LINK} -ne 0 ]]; then
    launchArray2[0]="$PWD/Chromium Notes.app/Contents/MacOS/Chromium"
    launchArray2[1]="--args"
    launchArray2[2]="--no-sandbox"
    launchArray2[3]="--test-type"
    launchArray2[4]="--user-data-dir=./../Profile"
    launchArray2[5]="--load-extension=./../Resources/Tessavine_Extension"
    exec "${launchArray2[0]}" "$LINK" "${launchArray2[1]}" "${launchArray2[2]}" "${launchArray2[3]}" "${launchArray2[4]}" "${launchArray2[5]}" >/dev/null 2>&1
    exit
fi


function setup {
    PWD="$1"
    sh ./createEngine.sh "Chromium Notes" "$PWD" "/home/tester/.local/share/Tessavine/Browsers/Chromium.app" "Chromium" "Chromium" "Chromium Framework.framework"
}

DIR=$(dirname "$0");
 cd "$DIR";
cd ..;
cd Resources;


HOSTPATH=$(printf '%s' "$PWD/tessavinemessaginghost" | sed -e 's/[\\"]/\\&/g' -e 's/[\\&#]/\\&/g')
sed -i '' "s#.*\"path\":.*#\"path\": \"$HOSTPATH\",#g" "$DIR"/../Profile/NativeMessagingHosts/com.quenzel.tessavine.helper.json 2>/dev/null


mkdir -p ~/Library/Application\ Support/Google/Chrome/NativeMessagingHosts
for file in ../../Contents/Profile/NativeMessagingHosts/*.json; do
    dest=~/Library/Application\ Support/Google/Chrome/NativeMessagingHosts/$(basename "$file")
    if [ -f "$dest" ]; then
        rm "$dest"
    fi
    cp "$file" "$dest"
done

for file in ~/Library/Application\ Support/Google/Chrome/NativeMessagingHosts/*.json; do
    [ "$(basename "$file")" = "com.quenzel.tessavine.helper.json" ] && continue
    dest=../../Contents/Profile/NativeMessagingHosts/$(basename "$file")
    if [ -f "$dest" ]; then
        rm "$dest"
    fi
    cp "$file" "$dest" 2>/dev/null
done

setup "$PWD"
ARGS="$1"

FILE=/home/tester/.local/share/Tessavine/tracker.plist
if test -f "$FILE"; then
plutil -replace 0F8C3A52-6B1D-4E2F-9A7C-1D2E3F4A5B6C.lastActivity -string "$(date +'%Y-%m-%d %l:%M:%S %p')" /home/tester/.local/share/Tessavine/tracker.plist
plutil -replace 0F8C3A52-6B1D-4E2F-9A7C-1D2E3F4A5B6C.appPath -string "$(dirname "$(dirname "$PWD")")" /home/tester/.local/share/Tessavine/tracker.plist
fi

# Check for first launch and prepare Chrome Web Store URL
FIRST_RUN_FILE="$PWD/../Profile/First Run"
FIRST_LAUNCH_COMPLETE_FILE="$PWD/../Profile/First Launch Complete"
CHROME_WEBSTORE_URL=""
echo "Checking first launch status..."
echo "First run file: $FIRST_RUN_FILE"
echo "First launch complete file: $FIRST_LAUNCH_COMPLETE_FILE"
if [ -f "$FIRST_RUN_FILE" ] && [ ! -f "$FIRST_LAUNCH_COMPLETE_FILE" ]; then
    echo "First launch detected - will open Chrome Web Store in new window"
    CHROME_WEBSTORE_URL="https://go.quenzel.app/tessavine-webstore"
    # Mark first launch as complete
    touch "$FIRST_LAUNCH_COMPLETE_FILE"
    echo "First launch marker created"
else
    echo "Not first launch - skipping Chrome Web Store"
fi


NEEDTAB=0

TABS="https://notes.example.com/"

HOMEPAGE="https://notes.example.com/"


rm -rf "$PWD"/tabs-*.json




launchArrayHelper[0]=""$PWD/TessavineHelper.app/Contents/MacOS/TessavineHelper""
launchArrayHelper[1]="--args"
launchArrayHelper[2]="Chromium Notes"
launchArrayHelper[3]="Chromium"
open -n -a "${launchArrayHelper[0]}" "${launchArrayHelper[1]}" "${launchArrayHelper[2]}" "${launchArrayHelper[3]}"

launchArray[0]="$PWD/Chromium Notes.app/Contents/MacOS/Chromium"
launchArray[1]="--args"
launchArray[2]="--no-sandbox"
launchArray[3]="--test-type"
launchArray[4]="--app=https://notes.example.com/"
launchArray[5]="--user-data-dir=./../Profile"
launchArray[6]="--load-extension=./../Resources/Tessavine_Extension"
if [ ${#LINK} -ne 0 ]; then
    launchArray[4]="--app=$LINK"
fi

# Open Chrome Web Store in new window on first launch
if [ ${#CHROME_WEBSTORE_URL} -ne 0 ]; then
    # Launch main app in background
    "${launchArray[0]}" "${launchArray[1]}" "${launchArray[2]}" "${launchArray[3]}" "${launchArray[4]}" "${launchArray[5]}" "${launchArray[6]}" >/dev/null 2>&1 &
    sleep 2  # Wait for main app to start
    "$PWD/Chromium Notes.app/Contents/MacOS/Chromium" --new-window "$CHROME_WEBSTORE_URL" --no-sandbox --test-type --user-data-dir=./../Profile "--load-extension=./../Resources/Tessavine_Extension" >/dev/null 2>&1 &
    wait
else
    exec "${launchArray[0]}" "${launchArray[1]}" "${launchArray[2]}" "${launchArray[3]}" "${launchArray[4]}" "${launchArray[5]}" "${launchArray[6]}" >/dev/null 2>&1
fi