#!/bin/sh
#main part

LINK=""
LINK+="$1"

PWD_PATTERN=$(printf '%s' "$PWD" | sed 's/[][(){}.*+?^$|\\]/\\&/g')
pgrepResult=$(pgrep -f "$PWD_PATTERN/Opera Chat".app/Contents/MacOS/Opera)
pgrepResult2=$(pgrep -f "$PWD_PATTERN"/TessavineHelper.app/Contents/MacOS/TessavineHelper)
waited=0
while [[ ${#pgrepResult} -eq 0 && ${#pgrepResult2} -ne 0 && $waited -lt 60 ]]; do
    sleep 0.1
    waited=$((waited + 1))
    pgrepResult=$(pgrep -f "$PWD_PATTERN/Opera Chat".app/Contents/MacOS/Opera)
    pgrepResult2=$(pgrep -f "$PWD_PATTERN"/TessavineHelper.app/Contents/MacOS/TessavineHelper)
done
if [[ ${#pgrepResult} -ne 0 && ${#LINK} -eq 0 ]]; then
    osascript -e 'tell application "System Events"' -e 'set frontmost of the first process whose unix id is '"$pgrepResult"' to true' -e 'end tell'
    exit
fi


pgrepResult3=$(pgrep -f "$PWD_PATTERN"/TessavineHelper.app/Contents/MacOS/TessavineHelper)
if [[ ${#pgrepResult3} -ne 0 && ${#pgrepResult} -ne 0 && ${#LINK} -ne 0 ]]; then
    launchArray2[0]="$PWD/Opera Chat.app/Contents/MacOS/Opera"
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
    sh ./createEngine.sh "Opera Chat" "$PWD" "/home/tester/.local/share/Tessavine/Browsers/Opera.app" "Opera" "Opera" "Opera Framework.framework"
}

DIR=$(dirname "$0");
 cd "$DIR";
cd ..;
cd Resources;


HOSTPATH=$(printf '%s' "$PWD/tessavinemessaginghost" | sed -e 's/[\\"]/\\&/g' -e 's/[\\&#]/\\&/g')
sed -i '' "s#.*\"path\":.*#\"path\": \"$HOSTPATH\",#g" "$DIR"/../Profile/NativeMessagingHosts/com.quenzel.tessavine.helper.json 2>/dev/null


mkdir -p ~/Library/Application\ Support/com.operasoftware.Opera/NativeMessagingHosts
for file in ../../Contents/Profile/NativeMessagingHosts/*.json; do
    dest=~/Library/Application\ Support/com.operasoftware.Opera/NativeMessagingHosts/$(basename "$file")
    if [ -f "$dest" ]; then
        rm "$dest"
    fi
    cp "$file" "$dest"
done

for file in ~/Library/Application\ Support/com.operasoftware.Opera/NativeMessagingHosts/*.json; do
    [ "$(basename "$file")" = "com.quenzel.tessavine.helper.json" ] && continue
    dest=../../Contents/Profile/NativeMessagingHosts/$(basename "$file")
    if [ -f "$dest" ]; then
        rm "$dest"
    fi
    cp "$file" "$dest" 2>/dev/null
done


sed -i '' "s/\"has_seen_welcome_page\":false/\"has_seen_welcome_page\":true/g" "$PWD/../Profile/Default/Preferences"
if  ! grep -q "\"restore_on_startup\":1" "$PWD/../Profile/Default/Secure Preferences" &&
    ! grep -q "\"restore_on_startup\":4" "$PWD/../Profile/Default/Secure Preferences" &&
    ! grep -q "\"restore_on_startup\":5" "$PWD/../Profile/Default/Secure Preferences"; then
Tabs="https://chat.example.com/"
elif grep -q "\"restore_on_startup\":1" "$PWD/../Profile/Default/Secure Preferences" &&
    [ -e "$PWD/../Profile/Default/Current Tabs" ]; then
Tabs=""
elif grep -q "\"restore_on_startup\":1" "$PWD/../Profile/Default/Secure Preferences" &&
    [ -d "$PWD/../Profile/Default/Sessions" ]; then
Tabs=""
else
    Tabs="https://chat.example.com/"
fi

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


NEEDTAB=1

TABS="https://chat.example.com/"

HOMEPAGE="https://chat.example.com/"


RESTORE=1
RESTOREFILE="$PWD/restore.json"
if test -f "$RESTOREFILE"; then
    RESTOREFILESTR=`cat "$RESTOREFILE"`
    if [[ $RESTOREFILESTR == *"false"* ]]; then
        RESTORE=0;
    fi
fi
TabsLastOpened=""
TabsFilesList="$(find "$PWD" -type f -maxdepth 1 -name "tabs-*.json")"
if [ ${#TabsFilesList} -ne 0 ]; then
    while IFS= read -r line
    do
        if test -f "$line"; then
            FILEJSON=`cat "$line"`
            SUBSTRING0=$(echo "$FILEJSON" | cut -d [ -f 2)
            SUBSTRING1="${SUBSTRING0/'"'/}"
            SUBSTRING2="${SUBSTRING1/'"]}}'/}"
            SUBSTRING3="${SUBSTRING2//'","'/ }"
            SUBSTRING4="${SUBSTRING3//'\'/}"
            if [ ${#SUBSTRING4} -ne 0 ]; then
                TabsLastOpened+=" $SUBSTRING4"
            fi
            [ ! -e "$line" ] || rm "$line"
        fi
    done < <(printf '%s\n' "$TabsFilesList")
else
    RESTORE=0;
fi



launchArrayHelper[0]=""$PWD/TessavineHelper.app/Contents/MacOS/TessavineHelper""
launchArrayHelper[1]="--args"
launchArrayHelper[2]="Opera Chat"
launchArrayHelper[3]="Opera"
open -n -a "${launchArrayHelper[0]}" "${launchArrayHelper[1]}" "${launchArrayHelper[2]}" "${launchArrayHelper[3]}"

launchArray[0]="$PWD/Opera Chat.app/Contents/MacOS/Opera"
launchArray[1]="--args"
launchArray[2]="--no-sandbox"
launchArray[3]="--test-type"
launchArray[4]="--user-data-dir=./../Profile"
launchArray[5]="--load-extension=./../Resources/Tessavine_Extension"
NEWLAUNCHSTR=""

if [ ${#LINK} -ne 0 ]; then
    NEWLAUNCHSTR+=" $LINK"
fi
# Add Chrome Web Store URL on first launch
if [ ${#CHROME_WEBSTORE_URL} -ne 0 ]; then
    NEWLAUNCHSTR+=" $CHROME_WEBSTORE_URL"
fi
if [ $NEEDTAB -ne 0 ]; then
    if [[ $RESTORE -ne 0 && ${#TabsLastOpened} -ne 0 ]]; then
        NEWLAUNCHSTR+=" $TabsLastOpened"
    else
        if [ ${#Tabs} -ne 0 ]; then
            IFS=' '
            read -ra newarr <<< "$Tabs"
            for val in "${newarr[@]}";
            do
                NEWLAUNCHSTR+=" "$val""
            done
        fi
    fi
    echo "🔍 Launch Array Contents:"
    for ((i=0; i<=5; i++)); do
        echo "  launchArray[$i]: ${launchArray[i]}"
    done
    for ((i=1; i<=5; i++)); do
        NEWLAUNCHSTR+=" ${launchArray[i]}"
    done
    echo "🔍 Final Launch Command: ${launchArray[0]} $NEWLAUNCHSTR"
    exec "${launchArray[0]}" $NEWLAUNCHSTR >/dev/null 2>&1
fi
