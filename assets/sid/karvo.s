; Karvo Worlds - the game's C64 tune.
; A PSID file: header, load address, then a small player and the music.
; init (A = subtune 0-7) and play (every 20 ms) follow the PSID rules.
; karvo-datagen assembles it into Data/Karvo.sid; to hear a subtune:
;   karvo-sid Data/Karvo.sid --subtune 4 --seconds 30 --out title.wav

        .include "notes.inc"

SID     = $D400
ptr     = $FB                   ; two bytes in page zero for reading the music

; ---------------------------------------------------------------- header
        .segment "HEADER"
        .byte "PSID"
        .byte $00, $02          ; version 2
        .byte $00, $7C          ; data offset
        .byte $00, $00          ; load address: the first two data bytes
        .byte >init, <init
        .byte >play, <play
        .byte $00, $08          ; eight subtunes
        .byte $00, $05          ; start with the title music (subtune 4)
        .byte $00, $00, $00, $00 ; every subtune on the 50 Hz beat
        .byte "Karvo Worlds"    ; name, author and release, each padded to 32 bytes
        .res 32 - .strlen("Karvo Worlds"), 0
        .byte "Karvo Worlds team"
        .res 32 - .strlen("Karvo Worlds team"), 0
        .byte "2026 Karvo Worlds"
        .res 32 - .strlen("2026 Karvo Worlds"), 0
        .byte $00, $24          ; PAL, 8580
        .byte $00, $00, $00, $00

        .segment "LOADADDR"
        .word $1000

; ---------------------------------------------------------------- player
        .segment "CODE"

; Starts subtune A: silences the chip, points every voice at the start of
; its order list and sets up the filter.
init:
        and #$07
        sta subtune
        lda #$00
        ldx #$18
@clear: sta SID,x
        dex
        bpl @clear
        ldx #voiceState_end - voiceState - 1
@state: sta voiceState,x
        dex
        bpl @state

        lda subtune             ; three order lists per subtune
        asl
        adc subtune
        tay
        ldx #$00
@voice: lda subtuneOrdersLo,y
        sta orderLo,x
        lda subtuneOrdersHi,y
        sta orderHi,x
        lda #$01                ; the first play call reads the first note
        sta duration,x
        txa
        pha
        tya
        pha
        jsr nextPattern
        pla
        tay
        pla
        tax
        iny
        inx
        cpx #$03
        bne @voice

        ldx subtune
        lda subtuneRouting,x
        sta SID+$17
        lda subtuneMode,x
        sta SID+$18
        lda subtuneCutLow,x
        sta cutoff
        sta SID+$16
        lda #$01
        sta cutDirection
        rts

; One 20 ms beat: every voice, then the filter sweep.
play:
        ldx #$00
@voice: lda stopped,x
        bne @next
        txa
        pha
        jsr tickVoice
        pla
        tax
@next:  inx
        cpx #$03
        bne @voice

        ldx subtune
        lda subtuneCutSpeed,x
        beq @done
        ldy cutDirection
        bmi @down
        clc
        adc cutoff
        cmp subtuneCutHigh,x
        bcc @store
        lda #$FF
        sta cutDirection
        lda subtuneCutHigh,x
        bcs @store              ; always taken
@down:  sta speed
        lda cutoff
        sec
        sbc speed
        bcc @floor
        cmp subtuneCutLow,x
        bcs @store
@floor: lda #$01
        sta cutDirection
        lda subtuneCutLow,x
@store: sta cutoff
        sta SID+$16
@done:  rts

; Moves voice X to its next pattern; the order list holds pattern numbers,
; transpositions ($C0-$DF, $D0 = none), $FF to loop and $FE to fall silent.
nextPattern:
        lda orderLo,x
        sta ptr
        lda orderHi,x
        sta ptr+1
@read:  ldy orderPos,x
        lda (ptr),y
        inc orderPos,x
        cmp #$FF
        bne @notLoop
        lda #$00
        sta orderPos,x
        beq @read
@notLoop:
        cmp #$FE
        bne @notStop
        sta stopped,x
        rts
@notStop:
        cmp #$C0
        bcc @pattern
        sec
        sbc #$D0
        sta transpose,x
        jmp @read
@pattern:
        tay
        lda patternLo,y
        sta patternPtrLo,x
        lda patternHi,y
        sta patternPtrHi,x
        rts

; One beat of voice X: the next note when the last one is over, otherwise
; its gate, pulse sweep, pitch slide and vibrato.
tickVoice:
        ldy sidOffset,x
        sty voiceRegs
        dec duration,x
        beq @nextItem
        jmp continueNote

@nextItem:
        lda patternPtrLo,x
        sta ptr
        lda patternPtrHi,x
        sta ptr+1
        ldy #$00
        lda (ptr),y
        cmp #$FF
        bne @notEnd
        jsr nextPattern
        lda stopped,x
        beq @nextItem
        ldy voiceRegs           ; a silenced voice lets its note ring out
        lda control,x
        and #$FE
        sta control,x
        sta SID+4,y
        rts
@notEnd:
        cmp #$80
        bcc @note
        and #$7F
        sta instrument,x
        lda #$01
        jsr advance
        jmp @nextItem
@note:  sta note,x
        iny
        lda (ptr),y
        sta duration,x
        lda #$02
        jsr advance
        lda note,x
        bne startNote
        ldy voiceRegs           ; a rest: gate off
        lda control,x
        and #$FE
        sta control,x
        sta SID+4,y
        rts

; Sounds note,x with the voice's instrument.
startNote:
        clc
        adc transpose,x
        tay
        lda freqLo,y
        sta baseLo,x
        lda freqHi,y
        sta baseHi,x
        lda #$00
        sta age,x

        ldy instrument,x
        lda instrAttackDecay,y
        pha
        lda instrSustainRelease,y
        pha
        lda instrPulse,y
        pha
        lda instrFirstWave,y
        bne @first
        lda instrWave,y
@first: ora #$01
        sta control,x
        ldy voiceRegs
        pla                     ; pulse width: the instrument's byte times 16
        pha
        asl
        asl
        asl
        asl
        sta pulseLo,x
        sta SID+2,y
        pla
        lsr
        lsr
        lsr
        lsr
        sta pulseHi,x
        sta SID+3,y
        pla
        sta SID+6,y
        pla
        sta SID+5,y
        lda baseLo,x
        sta SID+0,y
        lda baseHi,x
        sta SID+1,y
        lda control,x
        sta SID+4,y
        rts

; Adds A to voice X's pattern pointer.
advance:
        clc
        adc patternPtrLo,x
        sta patternPtrLo,x
        bcc @done
        inc patternPtrHi,x
@done:  rts

continueNote:
        lda note,x
        bne @sounding
        rts
@sounding:
        inc age,x
        ldy instrument,x
        lda duration,x          ; gate off shortly before the next note
        cmp instrRelease,y
        bne @wave
        lda control,x
        and #$FE
        sta control,x
        jmp @writeControl
@wave:  lda age,x               ; after the first beat, the instrument's own waveform
        cmp #$01
        bne @pulse
        lda instrFirstWave,y
        beq @pulse
        lda control,x
        and #$01
        ora instrWave,y
        sta control,x
@writeControl:
        ldy voiceRegs
        sta SID+4,y
        ldy instrument,x

@pulse: lda instrPulseSweep,y
        beq @slide
        clc
        adc pulseLo,x
        sta pulseLo,x
        lda pulseHi,x
        adc #$00
        and #$0F
        sta pulseHi,x
        ldy voiceRegs
        sta SID+3,y
        lda pulseLo,x
        sta SID+2,y
        ldy instrument,x

@slide: lda instrSlide,y
        beq @vibrato
        sta speed
        lda baseHi,x
        sec
        sbc speed
        bcc @bottom
        bne @slid
@bottom:
        lda #$01
@slid:  sta baseHi,x
        ldy voiceRegs
        sta SID+1,y
        rts

@vibrato:
        lda instrVibrato,y      ; from the eighth beat on, +-1/128 of the pitch
        beq @done
        lda age,x
        cmp #$08
        bcc @done
        lda baseHi,x            ; depth = base / 128
        sta depthLo
        lda baseLo,x
        asl
        rol depthLo
        lda #$00
        rol
        sta depthHi
        lda age,x
        and #$04
        beq @up
        lda baseLo,x
        sec
        sbc depthLo
        sta speed
        lda baseHi,x
        sbc depthHi
        jmp @writeFreq
@up:    lda baseLo,x
        clc
        adc depthLo
        sta speed
        lda baseHi,x
        adc depthHi
@writeFreq:
        ldy voiceRegs
        sta SID+1,y
        lda speed
        sta SID+0,y
@done:  rts

sidOffset:
        .byte 0, 7, 14

        .include "freqtable.inc"
        .include "music.inc"

; ---------------------------------------------------------------- state
        .segment "BSS"
subtune:        .res 1
cutoff:         .res 1
cutDirection:   .res 1
speed:          .res 1
depthLo:        .res 1
depthHi:        .res 1
voiceRegs:      .res 1
voiceState:
orderLo:        .res 3
orderHi:        .res 3
orderPos:       .res 3
patternPtrLo:   .res 3
patternPtrHi:   .res 3
duration:       .res 3
note:           .res 3
instrument:     .res 3
transpose:      .res 3
baseLo:         .res 3
baseHi:         .res 3
pulseLo:        .res 3
pulseHi:        .res 3
control:        .res 3
age:            .res 3
stopped:        .res 3
voiceState_end:
