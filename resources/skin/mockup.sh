#!/usr/bin/env bash
# Composes review mock-ups of the setup window from the rendered skin, with
# every control at the place the page markup gives it and the captions in the
# CJK font that stands in for the installer's fonts under Wine. A design aid
# until the engine can render layouts itself; not part of the build or tests.
#
#   resources/skin/mockup.sh [BUILD]    (default build/h-skin)
# Renders the skin into BUILD/resources/skin first; writes BUILD/mockup/*.png.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$root" && mkdir -p "${1:-build/h-skin}" && cd "${1:-build/h-skin}" && pwd)
skin="$build/resources/skin"
out="$build/mockup"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
font=${MOCKUP_FONT:-/usr/share/fonts/truetype/wqy/wqy-microhei.ttc}
version="Ver: 4.2.0.99"
# shellcheck disable=SC1003
install_path='C:\Program Files\NorvikVidora\'

mkdir -p "$skin" "$out"
for svg in "$root"/resources/skin/*.svg; do
  rsvg-convert --format=png --output "$skin/$(basename "${svg%.svg}").png" "$svg"
done

# The page being composed, as one growing list of convert operations.
ops=()

place() { # image x y
  ops+=("$1" -geometry "+$2+$3" -composite)
}

# Pixel size of the named font ("Default" 12, "Default.Big" 14) and its style.
font_size() { case $1 in *Big*) echo 14 ;; *Header*) echo 16 ;; *Small*) echo 11 ;; *) echo 12 ;; esac; }

text_image() { # font-name colour text -> prints the file
  local file size
  file=$(mktemp -p "$work" --suffix=.png)
  size=$(font_size "$1")
  local extra=()
  [[ $1 == *Bold* ]] && extra=(-stroke "$2" -strokewidth 0.45)
  # label: reads backslash and percent escapes; the captions want neither.
  local text=${3//\\/\\\\}
  text=${text//%/%%}
  convert -background none -fill "$2" "${extra[@]}" -font "$font" -pointsize "$size" label:"$text" "PNG32:$file"
  if [[ $1 == *Underline* ]]; then
    local w h
    read -r w h < <(size_of "$file")
    convert "$file" -fill "$2" -draw "rectangle 0,$((h * 83 / 100)) $((w - 1)),$((h * 83 / 100))" "PNG32:$file"
  fi
  echo "$file"
}

size_of() { identify -format '%w %h\n' "$1"; }

# Single-line text in a rectangle, vertically centred: align left or center.
text_in() { # font colour text left top right bottom align
  local file w h x
  file=$(text_image "$1" "$2" "$3")
  read -r w h < <(size_of "$file")
  x=$4
  [[ $8 == center ]] && x=$(( $4 + ($6 - $4 - w) / 2 ))
  place "$file" "$x" $(( $5 + ($7 - $5 - h) / 2 ))
}

# A label sized by its text: left edge x, vertically centred in [top, bottom).
label_at() { # font colour text x top bottom
  local file w h
  file=$(text_image "$1" "$2" "$3")
  read -r w h < <(size_of "$file")
  place "$file" "$4" $(( $5 + ($6 - $5 - h) / 2 ))
}

# Nine-grid drawing of an image into w x h with borders l t r b.
nine_grid() { # image l t r b w h -> prints the file
  local src=$1 l=$2 t=$3 r=$4 b=$5 w=$6 h=$7 file sw sh
  file=$(mktemp -p "$work" --suffix=.png)
  read -r sw sh < <(size_of "$src")
  local cw=$((w - l - r)) ch=$((h - t - b)) mw=$((sw - l - r)) mh=$((sh - t - b))
  local args=(-size "${w}x${h}" xc:none)
  piece() { # crop-w crop-h crop-x crop-y dest-w dest-h dest-x dest-y
    args+=("(" "$src" -crop "$1x$2+$3+$4" +repage -resize "$5x$6!" ")" -geometry "+$7+$8" -composite)
  }
  piece "$mw" "$mh" "$l" "$t" "$cw" "$ch" "$l" "$t"
  piece "$l" "$t" 0 0 "$l" "$t" 0 0
  piece "$mw" "$t" "$l" 0 "$cw" "$t" "$l" 0
  piece "$r" "$t" $((sw - r)) 0 "$r" "$t" $((w - r)) 0
  piece "$r" "$mh" $((sw - r)) "$t" "$r" "$ch" $((w - r)) "$t"
  piece "$r" "$b" $((sw - r)) $((sh - b)) "$r" "$b" $((w - r)) $((h - b))
  piece "$mw" "$b" "$l" $((sh - b)) "$cw" "$b" "$l" $((h - b))
  piece "$l" "$b" 0 $((sh - b)) "$l" "$b" 0 $((h - b))
  piece "$l" "$mh" 0 "$t" "$l" "$ch" 0 "$t"
  convert "${args[@]}" "PNG32:$file"
  echo "$file"
}

# Controls, at the rectangles that the layout gives them.
button() { # skin text font colour left top right bottom
  place "$skin/$1.png" "$5" "$6"
  [[ -n $2 ]] && text_in "$3" "$4" "$2" "$5" "$6" "$7" "$8" center
  return 0
}

check_box() { # icon text colour left top right bottom
  local top=$(( ($5 + $7 - 16) / 2 ))
  place "$skin/$1.png" $(( $4 + 2 )) "$top"
  text_in Default "$3" "$2" $(( $4 + 2 + 16 + 6 )) "$5" "$6" "$7" left
}

# Button bar coordinates: a 645 x 80 grid at the bottom of the 645 x 400 page.
bar_top=320
primary_button=(489 338 625 381)
secondary_button=(339 338 475 381)

chrome() { # close-skin ("" hides the close button)
  text_in Default '#666666' "$version" 12 12 132 39 left
  [[ -z $1 ]] || place "$skin/$1.png" 606 12
}

start_page() { # page image
  ops=("$skin/bkgnd.png" "$skin/$1.png" -composite)
}

save() { # name
  convert "${ops[@]}" "PNG24:$out/$1.png"
  echo "$out/$1.png"
}

page1() { # name tick-icon quick-skin custom-skin
  start_page page1
  check_box "$2" '同意使用协议' '#666666' 20 348 116 371
  label_at Default.Underline '#6666ff' '查看协议' 126 $bar_top 400
  button "$4" '自定义安装' Default.Big '#666666' "${secondary_button[@]}"
  button "$3" '快速安装' Default.Big '#ffffff' "${primary_button[@]}"
  chrome close_default
  save "$1"
}

page2() {
  start_page page2
  local file
  file=$(text_image Default.Big '#ffffff' '请选择安装目录：')
  place "$file" 30 48
  place "$(nine_grid "$skin/edit_bkgnd.png" 3 3 3 3 315 30)" 30 74
  text_in Default '#666666' "$install_path" 38 79 337 99 left
  button button_modify_default '' Default '' 350 74 408 104
  check_box checkbox_default '设置NorvikVidora为音频文件默认播放器' '#ffffff' 30 124 286 147
  button button_default '开始安装' Default.Big '#ffffff' "${primary_button[@]}"
  chrome close_default
  save 2-folder
}

page3() { # percent
  start_page page3
  local left=20 top=355 width=516
  place "$skin/pro_bg.png" $left $top
  local revealed=$(( width * $1 / 100 ))
  (( revealed > 0 )) && ops+=("(" "$skin/pro_fg.png" -crop "${revealed}x9+0+0" +repage ")" -geometry "+$left+$top" -composite)
  label_at Default '#666666' '已完成：' 554 $bar_top 400
  label_at Default.Bold '#333333' "$(printf '%2d%%' "$1")" 600 $bar_top 400
  chrome ""
  save 3-progress
}

page4() {
  start_page page4
  check_box checkbox_tick_default '开机时自动启动' '#666666' 20 348 148 371
  button button_gray_default '完成' Default.Big '#666666' "${secondary_button[@]}"
  button button_default '立即启动' Default.Big '#ffffff' "${primary_button[@]}"
  chrome close_default
  save 4-finish
}

# The window inside its shadow frame (20, 14, 16, 21 beyond each side) on a
# desktop of the given colour.
on_desktop() { # page-mockup desktop-colour name
  local frame
  frame=$(nine_grid "$skin/frame_proxy_bkgnd.png" 24 24 24 24 681 435)
  convert -size 761x515 "xc:$2" "$frame" -geometry +40+40 -composite \
    "$1" -geometry +60+54 -composite "PNG24:$out/$3.png"
  echo "$out/$3.png"
}

# Every state of every skin, on the background each one sits on.
states() {
  local dark='#14163e' light='#ffffff'
  ops=(-size 645x330 "xc:$light" -fill "$dark" -draw "rectangle 0,0 644,119")
  local x=20 skinname
  for skinname in close_default close_hover close_active; do place "$skin/$skinname.png" $x 16; x=$((x + 40)); done
  x=160
  for skinname in button_modify_default button_modify_hover button_modify_active; do place "$skin/$skinname.png" $x 14; x=$((x + 72)); done
  x=390
  for skinname in checkbox_default checkbox_hover checkbox_click checkbox_tick_default checkbox_tick_hover checkbox_tick_click; do
    place "$skin/$skinname.png" $x 21; x=$((x + 36))
  done
  place "$(nine_grid "$skin/edit_bkgnd.png" 3 3 3 3 315 30)" 20 66
  text_in Default '#666666' "$install_path" 28 71 327 91 left
  check_box checkbox_tick_default '设置NorvikVidora为音频文件默认播放器' '#ffffff' 350 69 606 92
  x=20
  for skinname in button_default button_hover button_active button_disable; do
    button $skinname '快速安装' Default.Big '#ffffff' $x 140 $((x + 136)) 183; x=$((x + 152))
  done
  x=20
  for skinname in button_gray_default button_gray_hover button_gray_active button_disable; do
    button $skinname '自定义安装' Default.Big '#666666' $x 200 $((x + 136)) 243; x=$((x + 152))
  done
  x=20
  for skinname in checkbox_default checkbox_hover checkbox_click checkbox_tick_default; do
    check_box $skinname '开机时自动启动' '#666666' $x 262 $((x + 128)) 285; x=$((x + 152))
  done
  place "$skin/pro_bg.png" 20 304
  ops+=("(" "$skin/pro_fg.png" -crop "310x9+0+0" +repage ")" -geometry "+20+304" -composite)
  save states
}

page1 1-licence checkbox_tick_default button_default button_gray_default
page1 1-licence-declined checkbox_default button_disable button_disable
page2
page3 62
page4
on_desktop "$out/1-licence.png" '#dfe3ec' window-light-desktop
on_desktop "$out/3-progress.png" '#3b4252' window-dark-desktop
states
